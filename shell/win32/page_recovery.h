// Brings a window's page back when the engine's processes behind it fail or hang: follows the
// engine's reports (ProcessFailed, the environment's BrowserProcessExited) through the shared
// recovery rules (process_recovery.h), logs each failure once, and shows the recovery bar.
#pragma once

#include <windows.h>
// windows.h first: WebView2.h needs its COM types.
#include <WebView2.h>

#include <functional>
#include <string>

#include "shell/policy/navigation_scope.h"
#include "shell/policy/process_recovery.h"
#include "shell/win32/com_event.h"
#include "shell/win32/recovery_bar.h"
#include "support/handle/lease.h"

namespace velmo::shell::win32 {

class PageRecovery {
 public:
  struct Page {
    // The top document's last committed address.
    std::function<std::string()> committed;
    // Loads the window's own page again (its last committed page in scope, else the first).
    std::function<void()> load_own_page;
    // The page died with its renderer: answers to its calls go nowhere.
    std::function<void()> drop_answers;
    // Makes the engine anew; called from the window's loop, never inside an engine handler.
    std::function<void()> recreate;
    // The bar showed or hid: the page's place changed.
    std::function<void()> layout_changed;
  };
  // Puts its bar into `parent`, above the page; `scope` tells the window's own pages.
  PageRecovery(HWND parent, WindowScope scope, Page page);
  ~PageRecovery();
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;

  // Follows `view`'s ProcessFailed; the handler goes with `events`.
  void watch(ICoreWebView2* view, EventRegistrations& events);
  // Follows the environment's BrowserProcessExited, which a new engine waits for; the handler
  // goes with `events`.
  void watch_browser_exit(ICoreWebView2Environment* environment, EventRegistrations& events);
  // One report of the engine, or of the shell for the engine (a message or a new document:
  // the page's renderer answers).
  void report(ProcessFailure failure);
  RecoveryBar& bar() { return bar_; }

 private:
  void act(Recovery recovery);
  void user_reload();
  void wait();
  // While the page hangs: the engine repeats its report every few seconds, so a silence
  // means the page answers again; and a Wait runs out.
  void watch_hang();
  void recreate_later();

  WindowScope scope_;
  Page page_;
  ProcessRecovery recovery_;
  RecoveryBar bar_;
  ProcessRecovery::Clock::time_point last_hang_report_{};
  bool browser_exit_watched_ = false;                // the environment reports BrowserProcessExited
  bool browser_exited_ = false;                      // ... and reported it
  bool awaiting_browser_exit_ = false;               // a new engine waits for it
  ICoreWebView2Environment* environment_ = nullptr;  // the one watched; compared, not used
  handle::Lease<PageRecovery> lease_{*this};
};

}  // namespace velmo::shell::win32
