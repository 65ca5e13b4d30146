/*
 * Shows a bar with a page's origin, its security and a button back, as a child window with a label
 * and a button. show() and hide() change shown_ first and then call layout_changed, so that an
 * owner which answers by calling place() gets the height for the new state. If the bar's window
 * could not be made, the state is still tracked and logged, and place() reports a height of 0.
 */
#include "shell/win32/origin_bar.h"

#include <utility>

#include "shell/policy/host_elision.h"
#include "shell/win32/bar_window.h"
#include "shell/win32/registrable_domain.h"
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

}  // namespace

OriginBar::OriginBar(HWND parent, const std::string& product_name, Actions actions)
    : parent_(parent), actions_(std::move(actions)) {
  register_bar_class(kBarClass, &OriginBar::procedure, COLOR_BTNFACE);
  bar_.reset(create_bar(kBarClass, parent));
  if (!bar_) {
    log::warning("the origin bar could not be created (error " + std::to_string(GetLastError()) +
                 ")");
    return;
  }
  // Until this is set, procedure() gives the bar's messages the default handling.
  SetWindowLongPtrW(bar_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // SS_NOPREFIX: an "&" in a host name is text, not a keyboard mnemonic.
  label_ = bar_control(bar_.get(), L"STATIC", L"",
                       SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS, 0);
  back_ = bar_control(bar_.get(), L"BUTTON", to_wide("&Back to " + product_name).c_str(),
                      BS_PUSHBUTTON, kBackId);
}

void OriginBar::show(const ShownOrigin& origin, bool secure) {
  const std::string text = shown_host(origin.text, registrable_domain(host_name(origin.text))) +
                           (secure ? " \u2014 secure connection" : " \u2014 not secure");
  const bool was_shown = shown_;
  shown_ = true;
  secure_ = secure;
  log::info("origin bar shown: " + text);
  if (!bar_) return;
  SetWindowTextW(label_, to_wide(text).c_str());
  ShowWindow(bar_.get(), SW_SHOW);
  // Repaints even when the text is the same, as the label's colour depends on secure_.
  InvalidateRect(bar_.get(), nullptr, TRUE);
  // Only on the change from hidden to shown; a new origin in a visible bar leaves the page where
  // it is.
  if (!was_shown && actions_.layout_changed) actions_.layout_changed();
  arrange();
}

void OriginBar::hide() {
  // Repeated calls must not trigger another layout.
  if (!shown_) return;
  shown_ = false;
  log::info("origin bar hidden");
  if (!bar_) return;
  ShowWindow(bar_.get(), SW_HIDE);
  if (actions_.layout_changed) actions_.layout_changed();
}

LONG OriginBar::place(const RECT& client) {
  if (!shown_ || !bar_) return 0;
  const int height = scaled(parent_, kHeight);
  MoveWindow(bar_.get(), client.left, client.top, client.right - client.left, height, TRUE);
  refresh_bar_font(bar_.get());
  arrange();
  return height;
}

// Needs the bar's window; both callers check it first. At 96 DPI a bar of 1000 by 40 has its
// button from 792 to 992 and its label from 8 to 784, both 24 high, with a gap of 8 between them.
void OriginBar::arrange() {
  RECT area{};
  GetClientRect(bar_.get(), &area);
  const int margin = scaled(bar_.get(), kMargin);
  const int button = scaled(bar_.get(), kButtonWidth);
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
      // The text background and the returned brush share the bar's colour, so the label shows no
      // box of its own. The brush belongs to the system and is not to be deleted.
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
