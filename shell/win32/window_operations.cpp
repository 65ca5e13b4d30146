/*
 * Reads and changes a window directly through Win32 calls; the one state kept here is a map of the
 * windows now in full screen. toggle_fullscreen() adds and removes entries, is_fullscreen() takes
 * an entry's presence as its answer, and window_state() reads the saved style from it. The map has
 * no lock, so calls must stay on one thread. An entry has to be dropped with forget_fullscreen()
 * when its window goes, because Windows may reuse the handle value for a new window.
 */
#include "shell/win32/window_operations.h"

#include <map>

#include "shell/win32/wide_text.h"

namespace velmo::shell::win32 {
namespace {

// What a window had before it went full screen, by window; main thread only.
struct FramedPlacement {
  LONG_PTR style = 0;
  WINDOWPLACEMENT placement{};
};
std::map<HWND, FramedPlacement>& framed_windows() {
  static std::map<HWND, FramedPlacement> windows;
  return windows;
}

LONG_PTR style_of(HWND window) { return GetWindowLongPtrW(window, GWL_STYLE); }

bool has_close_command(HWND window) {
  if ((style_of(window) & WS_SYSMENU) == 0) return false;
  // A class with CS_NOCLOSE, or a system menu whose Close is greyed, has no working close.
  if ((GetClassLongPtrW(window, GCL_STYLE) & CS_NOCLOSE) != 0) return false;
  // FALSE asks for the menu as it is now; TRUE would reset it to the default and lose a greyed
  // Close.
  const HMENU system = GetSystemMenu(window, FALSE);
  if (system == nullptr) return true;
  const UINT state = GetMenuState(system, SC_CLOSE, MF_BYCOMMAND);
  // -1 means the menu has no such item. It is tested first, since with all bits set it would
  // otherwise read as greyed.
  return state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

}  // namespace

std::string window_title(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  // One more for the terminator: for "Notes" the length is 5, the buffer 6, and the resize below
  // trims it back to the 5 copied.
  std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, title.data(), length + 1);
  title.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return to_utf8(title);
}

PixelSize inner_size(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

PixelPoint inner_position(HWND window) {
  // The client area's own top left corner, turned into screen coordinates in place.
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  return {origin.x, origin.y};
}

PixelSize outer_size(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

PixelPoint outer_position(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  return {frame.left, frame.top};
}

WindowState window_state(HWND window) {
  const LONG_PTR style = style_of(window);
  const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
  const bool fullscreen = is_fullscreen(window);
  // A full-screen window lost its frame for the while; what it can do is what it had.
  const auto found = framed_windows().find(window);
  // Only the styles that full screen strips are read from here; the live style would report such a
  // window as undecorated and fixed in size.
  const LONG_PTR framed =
      fullscreen && found != framed_windows().end() ? found->second.style : style;
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a border
  // alone is not a decoration.
  return WindowState{
      .always_on_top = (extended & WS_EX_TOPMOST) != 0,
      .closable = has_close_command(window),
      .decorated = (framed & WS_CAPTION) == WS_CAPTION,
      .enabled = IsWindowEnabled(window) != FALSE,
      .focused = GetForegroundWindow() == window,
      .fullscreen = fullscreen,
      .maximizable = (framed & WS_MAXIMIZEBOX) != 0 && (framed & WS_THICKFRAME) != 0,
      .maximized = IsZoomed(window) != FALSE,
      .minimizable = (framed & WS_MINIMIZEBOX) != 0,
      .minimized = IsIconic(window) != FALSE,
      .resizable = (framed & WS_THICKFRAME) != 0,
      .visible = IsWindowVisible(window) != FALSE,
  };
}

Theme system_theme() {
  DWORD light = 1;
  DWORD size = sizeof(light);
  const LSTATUS status = RegGetValueW(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  // Dark needs a successful read of 0; a missing value or one of another type counts as light.
  return status == ERROR_SUCCESS && light == 0 ? Theme::kDark : Theme::kLight;
}

void toggle_maximize(HWND window) {
  // Full screen clears this bit too, so the call also does nothing there and the window keeps
  // covering the monitor.
  if ((style_of(window) & WS_THICKFRAME) == 0) return;
  ShowWindow(window, IsZoomed(window) ? SW_RESTORE : SW_MAXIMIZE);
}

void minimize(HWND window) { ShowWindow(window, SW_MINIMIZE); }

void close_window(HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }

bool is_fullscreen(HWND window) { return framed_windows().contains(window); }

void forget_fullscreen(HWND window) { framed_windows().erase(window); }

void toggle_fullscreen(HWND window) {
  auto& framed = framed_windows();
  if (const auto found = framed.find(window); found != framed.end()) {
    // Copied because erasing invalidates the iterator. The entry goes before the calls below,
    // which send messages to the window at once: a handler asking is_fullscreen() already gets the
    // new answer.
    const FramedPlacement before = found->second;
    framed.erase(found);
    SetWindowLongPtrW(window, GWL_STYLE, before.style);
    // Brings back the normal rectangle and a maximized state alike; the SetWindowPos below moves
    // nothing and only makes Windows recompute the frame for the restored style.
    SetWindowPlacement(window, &before.placement);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    return;
  }
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  FramedPlacement before{.style = style_of(window)};
  before.placement.length = sizeof(before.placement);
  // Both reads come before any change, so a failure leaves the window and the map as they were.
  if (!GetWindowPlacement(window, &before.placement) ||
      !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
    return;
  }
  framed.emplace(window, before);
  SetWindowLongPtrW(window, GWL_STYLE, before.style & ~WS_OVERLAPPEDWINDOW);
  // The whole monitor, taskbar included, in virtual screen coordinates: a second monitor from 1920
  // to 4480 gives x 1920 and width 2560.
  const RECT& area = monitor.rcMonitor;
  SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
               area.bottom - area.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

}  // namespace velmo::shell::win32
