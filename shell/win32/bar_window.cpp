/*
 * Makes the bars and their child controls and fits their sizes and fonts to the window's DPI. A
 * bar and its controls start with no size, so the caller lays them out. Fonts come from the cache
 * in `bar_font`, one handle per DPI, which `bar_control` applies at creation and
 * `refresh_bar_font` applies again after the DPI changed.
 */
#include "shell/win32/bar_window.h"

#include <cwctype>
#include <map>

#include "shell/win32/handles.h"

namespace velmo::shell::win32 {

int scaled(HWND window, int logical) {
  // 32 logical pixels at 144 DPI give 32 * 144 / 96 = 48; `MulDiv` rounds to the nearest pixel.
  return MulDiv(logical, static_cast<int>(GetDpiForWindow(window)), USER_DEFAULT_SCREEN_DPI);
}

void register_bar_class(const wchar_t* name, WNDPROC procedure, int system_color) {
  WNDCLASSEXW bar_class{};
  bar_class.cbSize = sizeof(bar_class);
  bar_class.lpfnWndProc = procedure;
  bar_class.hInstance = GetModuleHandleW(nullptr);
  bar_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Windows takes a system colour index plus one in place of a brush, so that index 0 is not read
  // as "no brush".
  bar_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(system_color + 1));
  bar_class.lpszClassName = name;
  RegisterClassExW(&bar_class);
}

HWND create_bar(const wchar_t* class_name, HWND parent) {
  return CreateWindowExW(0, class_name, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

HFONT bar_font(HWND window) {
  const UINT dpi = GetDpiForWindow(window);
  static std::map<UINT, UniqueFont> fonts;  // main thread only, as the bars
  // Makes an empty entry for a new DPI. If no font can be created the entry stays empty, and the
  // next call tries again.
  UniqueFont& font = fonts[dpi];
  if (!font) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // Windows 10 1607 and later; looked up, so that the program still starts without it.
    using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto for_dpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
    bool got = for_dpi != nullptr &&
               for_dpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) != FALSE;
    if (!got && SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      // The system DPI's font, scaled to the window's.
      const HDC screen = GetDC(nullptr);
      const int system_dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : USER_DEFAULT_SCREEN_DPI;
      if (screen) ReleaseDC(nullptr, screen);
      // A height of -12 at a system DPI of 96 becomes -18 for a window at 144; the negative sign,
      // which means character height, is kept.
      metrics.lfMessageFont.lfHeight =
          MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), system_dpi);
      got = true;
    }
    if (got) font.reset(CreateFontIndirectW(&metrics.lfMessageFont));
  }
  // The stock font is handed out but not put in the cache. Callers must not delete either font:
  // the cache or the system owns it.
  return font ? font.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

HWND bar_control(HWND bar, const wchar_t* window_class, const wchar_t* text, DWORD style, int id) {
  // For a child window the menu parameter carries the control's id.
  const HWND control = CreateWindowExW(0, window_class, text, WS_CHILD | WS_VISIBLE | style, 0, 0,
                                       0, 0, bar, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       GetModuleHandleW(nullptr), nullptr);
  if (control != nullptr) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(bar_font(bar)), FALSE);
  }
  return control;
}

HWND bar_button_for_mnemonic(HWND bar, UINT key) {
  if (bar == nullptr || !IsWindowVisible(bar)) return nullptr;
  for (HWND child = GetWindow(bar, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t class_name[16] = {};
    GetClassNameW(child, class_name, 16);
    if (lstrcmpiW(class_name, L"BUTTON") != 0 || !IsWindowVisible(child) ||
        !IsWindowEnabled(child)) {
      continue;
    }
    // Holds 127 characters; a mnemonic further on in the text is not found.
    wchar_t text[128] = {};
    GetWindowTextW(child, text, 128);
    // In "Save && &Close" the pair is skipped as a whole and 'C' is compared with `key`. A lone
    // '&' at the end has no letter and ends the loop.
    for (const wchar_t* at = text; *at != L'\0' && at[1] != L'\0'; ++at) {
      if (*at != L'&') continue;
      if (at[1] == L'&') {  // "&&" is a plain ampersand
        ++at;
        continue;
      }
      if (static_cast<UINT>(towupper(at[1])) == key) return child;
      // The first single '&' decides for this button; the search goes on with the next one.
      break;
    }
  }
  return nullptr;
}

void refresh_bar_font(HWND bar) {
  const HFONT font = bar_font(bar);
  for (HWND child = GetWindow(bar, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // Comparing handles is enough because the cache gives one handle per DPI; controls that have
    // it already are not redrawn.
    if (reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)) != font) {
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
  }
}

}  // namespace velmo::shell::win32
