// What the "window" and "webview" groups read and change of a top-level window on Windows:
// title, sizes and positions in physical pixels on the screen, state, the system's theme, and
// the maximize and full-screen toggles. Main thread only, like the windows themselves.
#pragma once

#include <windows.h>

#include <string>

#include "shell/win32/monitors.h"

namespace velmo::shell::win32 {

std::string window_title(HWND window);

PixelSize inner_size(HWND window);       // the client area
PixelPoint inner_position(HWND window);  // the client area's origin on the screen
PixelSize outer_size(HWND window);       // with the frame
PixelPoint outer_position(HWND window);

WindowState window_state(HWND window);

// The apps' theme the user chose in Windows's colour settings (AppsUseLightTheme); light
// where the system has no such setting.
Theme system_theme();

// Maximizes or restores a window that can be resized; one that cannot stays as it is.
void toggle_maximize(HWND window);
void minimize(HWND window);
// As the close button does: the window is asked to close (WM_CLOSE).
void close_window(HWND window);
// Full screen: the window without its frame over its whole monitor; again: back to the frame
// and the place it had.
void toggle_fullscreen(HWND window);
bool is_fullscreen(HWND window);
// The window is being destroyed: what it had before full screen goes with it.
void forget_fullscreen(HWND window);

}  // namespace velmo::shell::win32
