// What the bars above the web view share: their window class, their child controls and their
// sizes in the window's DPI.
#pragma once

#include <windows.h>

namespace velmo::shell::win32 {

// Logical pixels in `window`'s DPI.
int scaled(HWND window, int logical);

// Registers a bar's window class; a second registration of one name fails harmlessly.
void register_bar_class(const wchar_t* name, WNDPROC procedure, int system_color);

// A bar of that class, hidden, as a child of `parent`; null when it could not be made.
HWND create_bar(const wchar_t* class_name, HWND parent);

// The system's message font at `window`'s DPI (the stock GUI font is the one of 96 DPI and
// does not scale); one font per DPI, kept for the process.
HFONT bar_font(HWND window);

// A visible child control of the bar, in the bar's font, sent WM_COMMAND with `id`.
HWND bar_control(HWND bar, const wchar_t* window_class, const wchar_t* text, DWORD style, int id);

// The bar's shown and enabled button whose underlined letter (the one after '&') is `key`
// (a virtual key: the upper-case letter or digit); null when the bar is hidden or has none.
HWND bar_button_for_mnemonic(HWND bar, UINT key);

// Gives the bar's controls the font of the bar's DPI now (after the window moved to a monitor
// of another scale).
void refresh_bar_font(HWND bar);

}  // namespace velmo::shell::win32
