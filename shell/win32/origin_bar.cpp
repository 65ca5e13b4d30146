#include "shell/win32/origin_bar.h"

#include <utility>

#include "shell/win32/wide_text.h"
#include "support/log/log.h"

namespace velmo::shell::win32 {
namespace {

constexpr wchar_t kBarClass[] = L"VelmoOriginBar";
constexpr int kBackId = 1;
// Logical pixels, scaled by the parent's DPI.
constexpr int kHeight = 40;
constexpr int kButtonWidth = 200;
constexpr int kMargin = 8;

int scaled(HWND window, int logical) {
  return MulDiv(logical, static_cast<int>(GetDpiForWindow(window)), USER_DEFAULT_SCREEN_DPI);
}

void register_bar_class(WNDPROC procedure) {
  WNDCLASSEXW bar_class{};
  bar_class.cbSize = sizeof(bar_class);
  bar_class.lpfnWndProc = procedure;
  bar_class.hInstance = GetModuleHandleW(nullptr);
  bar_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  bar_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  bar_class.lpszClassName = kBarClass;
  RegisterClassExW(&bar_class);  // a second registration fails harmlessly
}

HWND child(HWND parent, const wchar_t* window_class, const wchar_t* text, DWORD style, int id) {
  return CreateWindowExW(0, window_class, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

OriginBar::OriginBar(HWND parent, const std::string& product_name, Actions actions)
    : parent_(parent), actions_(std::move(actions)) {
  register_bar_class(&OriginBar::procedure);
  bar_ = CreateWindowExW(0, kBarClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
  if (bar_ == nullptr) {
    log::warning("the origin bar could not be created (error " + std::to_string(GetLastError()) +
                 ")");
    return;
  }
  SetWindowLongPtrW(bar_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // SS_NOPREFIX: an "&" in a host name is text, not a keyboard mnemonic.
  label_ = child(bar_, L"STATIC", L"", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS, 0);
  back_ =
      child(bar_, L"BUTTON", to_wide("&Back to " + product_name).c_str(), BS_PUSHBUTTON, kBackId);
  const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
  for (HWND control : {label_, back_}) SendMessageW(control, WM_SETFONT, font, FALSE);
}

OriginBar::~OriginBar() {
  if (bar_ == nullptr) return;
  SetWindowLongPtrW(bar_, GWLP_USERDATA, 0);
  DestroyWindow(bar_);
}

void OriginBar::show(const ShownOrigin& origin, bool secure) {
  const std::string text =
      origin.text + (secure ? " \u2014 secure connection" : " \u2014 not secure");
  const bool was_shown = shown_;
  shown_ = true;
  secure_ = secure;
  log::info("origin bar shown: " + text);
  if (bar_ == nullptr) return;
  SetWindowTextW(label_, to_wide(text).c_str());
  ShowWindow(bar_, SW_SHOW);
  InvalidateRect(bar_, nullptr, TRUE);
  if (!was_shown && actions_.layout_changed) actions_.layout_changed();
  arrange();
}

void OriginBar::hide() {
  if (!shown_) return;
  shown_ = false;
  log::info("origin bar hidden");
  if (bar_ == nullptr) return;
  ShowWindow(bar_, SW_HIDE);
  if (actions_.layout_changed) actions_.layout_changed();
}

LONG OriginBar::place(const RECT& client) {
  if (!shown_ || bar_ == nullptr) return 0;
  const int height = scaled(parent_, kHeight);
  MoveWindow(bar_, client.left, client.top, client.right - client.left, height, TRUE);
  arrange();
  return height;
}

void OriginBar::arrange() {
  RECT area{};
  GetClientRect(bar_, &area);
  const int margin = scaled(bar_, kMargin);
  const int button = scaled(bar_, kButtonWidth);
  const int height = area.bottom - 2 * margin;
  const int right = area.right - margin;
  MoveWindow(back_, right - button, margin, button, height, TRUE);
  MoveWindow(label_, margin, margin, right - button - 2 * margin, height, TRUE);
}

LRESULT CALLBACK OriginBar::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<OriginBar*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) == kBackId) {
        if (self->actions_.go_back) self->actions_.go_back();
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC: {
      // An insecure page's origin in a warning colour.
      const auto dc = reinterpret_cast<HDC>(wparam);
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      SetTextColor(dc, self->secure_ ? GetSysColor(COLOR_BTNTEXT) : RGB(0x9C, 0x27, 0x00));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace velmo::shell::win32
