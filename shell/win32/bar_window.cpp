#include "shell/win32/bar_window.h"

namespace velmo::shell::win32 {

int scaled(HWND window, int logical) {
  return MulDiv(logical, static_cast<int>(GetDpiForWindow(window)), USER_DEFAULT_SCREEN_DPI);
}

void register_bar_class(const wchar_t* name, WNDPROC procedure, int system_color) {
  WNDCLASSEXW bar_class{};
  bar_class.cbSize = sizeof(bar_class);
  bar_class.lpfnWndProc = procedure;
  bar_class.hInstance = GetModuleHandleW(nullptr);
  bar_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  bar_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(system_color + 1));
  bar_class.lpszClassName = name;
  RegisterClassExW(&bar_class);
}

HWND create_bar(const wchar_t* class_name, HWND parent) {
  return CreateWindowExW(0, class_name, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

HWND bar_control(HWND bar, const wchar_t* window_class, const wchar_t* text, DWORD style, int id) {
  const HWND control = CreateWindowExW(0, window_class, text, WS_CHILD | WS_VISIBLE | style, 0, 0,
                                       0, 0, bar, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       GetModuleHandleW(nullptr), nullptr);
  if (control != nullptr) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
  }
  return control;
}

}  // namespace velmo::shell::win32
