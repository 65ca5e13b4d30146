/*
 * Draws the recovery strip and turns its clicks and timer ticks into the owner's callbacks. The
 * state in shown_ decides what is laid out, which clicks count and whether the bar takes up room;
 * show() and hide() change it and then tell the owner that the layout changed. The owner is
 * expected to answer by calling place() with its client area, which sizes the bar and returns the
 * height to leave free. Without a window the state and the log are still kept, but nothing is
 * drawn and timer tasks do not run.
 */
#include "shell/win32/recovery_bar.h"

#include <utility>

#include "shell/policy/process_recovery.h"
#include "shell/win32/bar_window.h"
#include "shell/win32/wide_text.h"
#include "support/log/log.h"

namespace velmo::shell::win32 {
namespace {

constexpr wchar_t kBarClass[] = L"VelmoRecoveryBar";
constexpr int kWaitId = 1;
constexpr int kReloadId = 2;
constexpr UINT_PTR kTimerId = 1;
// Logical pixels, scaled by the parent's DPI.
constexpr int kHeight = 40;
constexpr int kButtonWidth = 96;
constexpr int kMargin = 8;

}  // namespace

RecoveryBar::RecoveryBar(HWND parent, Actions actions)
    : parent_(parent), actions_(std::move(actions)) {
  register_bar_class(kBarClass, &RecoveryBar::procedure, COLOR_INFOBK);
  bar_.reset(create_bar(kBarClass, parent));
  if (!bar_) {
    log::warning("the recovery bar could not be created (error " + std::to_string(GetLastError()) +
                 ")");
    return;
  }
  // The window finds its object through this pointer. Messages sent while the window is being
  // created come before it is set, and procedure() hands those to the default handling.
  SetWindowLongPtrW(bar_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  label_ = bar_control(bar_.get(), L"STATIC", L"", SS_LEFT | SS_CENTERIMAGE, 0);
  wait_ = bar_control(bar_.get(), L"BUTTON", L"&Wait", BS_PUSHBUTTON, kWaitId);
  reload_ = bar_control(bar_.get(), L"BUTTON", L"&Reload", BS_DEFPUSHBUTTON, kReloadId);
}

RecoveryBar::~RecoveryBar() {
  if (bar_) KillTimer(bar_.get(), kTimerId);
}

void RecoveryBar::show_not_responding(PageScope page) { show(Shown::kNotResponding, page); }

void RecoveryBar::show_stopped(PageScope page) { show(Shown::kStopped, page); }

void RecoveryBar::show(Shown what, PageScope page) {
  const bool hung = what == Shown::kNotResponding;
  const std::string text(
      recovery_notice_text(hung ? RecoveryNotice::kNotResponding : RecoveryNotice::kStopped, page));
  // Only the change from hidden to shown moves the page. Going from one notice to the other keeps
  // the height, so the owner is not called, but arrange() still runs because the Wait button comes
  // or goes.
  const bool was_shown = shown_ != Shown::kNone;
  shown_ = what;
  log::info(std::string("recovery bar shown: ") + text);
  if (!bar_) return;
  SetWindowTextW(label_, to_wide(text).c_str());
  ShowWindow(wait_, hung ? SW_SHOW : SW_HIDE);
  ShowWindow(bar_.get(), SW_SHOW);
  if (!was_shown && actions_.layout_changed) actions_.layout_changed();
  arrange();
}

void RecoveryBar::hide() {
  // Repeated calls end here, so the owner hears of a layout change only when the bar was showing.
  if (shown_ == Shown::kNone) return;
  shown_ = Shown::kNone;
  log::info("recovery bar hidden");
  if (!bar_) return;
  ShowWindow(bar_.get(), SW_HIDE);
  if (actions_.layout_changed) actions_.layout_changed();
}

LONG RecoveryBar::place(const RECT& client) {
  if (shown_ == Shown::kNone || !bar_) return 0;
  const int height = scaled(parent_, kHeight);
  MoveWindow(bar_.get(), client.left, client.top, client.right - client.left, height, TRUE);
  refresh_bar_font(bar_.get());
  arrange();
  return height;
}

// Lays the children out from the right edge inwards. With a bar of 800 by 40 at scale 1, Reload
// starts at 792 - 96 = 696, Wait at 688 - 96 = 592, and the label runs from 8 to 576; without Wait
// it runs to 680. The children are 40 - 2 * 8 = 24 high.
void RecoveryBar::arrange() {
  RECT area{};
  GetClientRect(bar_.get(), &area);
  const int margin = scaled(bar_.get(), kMargin);
  const int button = scaled(bar_.get(), kButtonWidth);
  const int height = area.bottom - 2 * margin;
  int right = area.right - margin;
  MoveWindow(reload_, right - button, margin, button, height, TRUE);
  right -= button + margin;
  if (shown_ == Shown::kNotResponding) {
    MoveWindow(wait_, right - button, margin, button, height, TRUE);
    right -= button + margin;
  }
  MoveWindow(label_, margin, margin, right - 2 * margin, height, TRUE);
}

// One timer id serves all tasks: setting it again restarts the same timer, and the task stored
// before is dropped with it.
void RecoveryBar::after(std::chrono::milliseconds delay, std::function<void()> task) {
  timer_task_ = std::move(task);
  if (bar_.get() != nullptr)
    SetTimer(bar_.get(), kTimerId, static_cast<UINT>(delay.count()), nullptr);
}

void RecoveryBar::cancel_timer() {
  // Killing a timer does not remove a WM_TIMER already in the queue; with the task cleared, such a
  // late message finds nothing to run.
  timer_task_ = nullptr;
  if (bar_.get() != nullptr) KillTimer(bar_.get(), kTimerId);
}

LRESULT CALLBACK RecoveryBar::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<RecoveryBar*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_TIMER:
      if (wparam == kTimerId) {
        // Windows timers repeat until killed, so this makes it run once. The task is taken out
        // before it runs, which lets it call after() for a new one without that being overwritten.
        KillTimer(window, kTimerId);
        if (auto task = std::exchange(self->timer_task_, nullptr)) task();
        return 0;
      }
      break;
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED) {
        const int id = LOWORD(wparam);
        // The bar goes first; the action may show it again.
        if (id == kReloadId) {
          self->hide();
          self->actions_.reload();
        } else if (id == kWaitId && self->shown_ == Shown::kNotResponding) {
          self->hide();
          self->actions_.wait();
        }
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_INFOBK));
      SetTextColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_INFOTEXT));
      // The label is painted in the bar's own colours. The brush belongs to the system and must
      // not be deleted.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_INFOBK));
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace velmo::shell::win32
