// The strip above the page when the engine's process behind it hangs ("not responding", with
// Wait and Reload) or has failed too often to be brought back by itself ("stopped
// unexpectedly", with Reload). A child window of the main window; the web view is placed below
// it while it shows. It also keeps the one-shot timers the recovery needs.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

#include "shell/policy/navigation_scope.h"
#include "shell/win32/handles.h"

namespace velmo::shell::win32 {

class RecoveryBar {
 public:
  struct Actions {
    std::function<void()> wait;
    std::function<void()> reload;
    std::function<void()> layout_changed;  // shown or hidden: the page's place changed
  };
  RecoveryBar(HWND parent, Actions actions);
  ~RecoveryBar();
  RecoveryBar(const RecoveryBar&) = delete;
  RecoveryBar& operator=(const RecoveryBar&) = delete;

  // `page`: whether the page it speaks of is the workspace's own (process_recovery.h).
  void show_not_responding(PageScope page);
  void show_stopped(PageScope page);
  void hide();
  bool not_responding_shown() const { return shown_ == Shown::kNotResponding; }
  // The bar's height in the parent's pixels while it shows, else 0; places it across `client`.
  LONG place(const RECT& client);
  // The bar's window (null when it could not be made), shown or not.
  HWND window() const { return bar_.get(); }
  // Runs `task` once, `delay` from now, on this thread; a later call replaces an earlier one.
  void after(std::chrono::milliseconds delay, std::function<void()> task);
  void cancel_timer();

 private:
  enum class Shown { kNone, kNotResponding, kStopped };
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void show(Shown what, PageScope page);
  void arrange();

  HWND parent_;
  Actions actions_;
  UniqueWindow bar_;
  HWND label_ = nullptr;   // child of the bar
  HWND wait_ = nullptr;    // child of the bar
  HWND reload_ = nullptr;  // child of the bar
  Shown shown_ = Shown::kNone;
  std::function<void()> timer_task_;
};

}  // namespace velmo::shell::win32
