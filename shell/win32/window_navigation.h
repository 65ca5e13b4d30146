// Where a window's web view may go: decides each navigation, of the top document and of every
// frame, and each new-window request of the engine by the window's scope. Web addresses a
// page wants in a new window go to the user's default browser, and clicked mail addresses to
// the mail program, when the user asked for it and once per input of the user; the window
// never gets a second web view.
#pragma once

#include <windows.h>
// windows.h first: WebView2.h needs its COM types.
#include <WebView2.h>

#include <memory>
#include <string>
#include <string_view>

#include "shell/bridge/log_throttle.h"
#include "shell/policy/navigation_scope.h"
#include "shell/policy/shell_load.h"
#include "support/handle/lease.h"

namespace velmo::shell::win32 {

class WindowNavigation {
 public:
  explicit WindowNavigation(WindowScope scope) : scope_(std::move(scope)) {}
  // Writes the counts of refusals held back.
  ~WindowNavigation();
  WindowNavigation(const WindowNavigation&) = delete;
  WindowNavigation& operator=(const WindowNavigation&) = delete;

  // Registers the handlers on `view`; they hold this object by its lease.
  void attach(ICoreWebView2* view);
  // The shell itself is about to load `address`: the engine's first navigation there is the
  // shell's, not a page's.
  void expect_shell_load(std::string address) { shell_load_.expect(std::move(address)); }

 private:
  // Which document navigates: a frame's navigation follows the same rules, judged against
  // the window's committed page.
  enum class Document { kTop, kFrame };
  bool decide(ICoreWebView2* view, ICoreWebView2NavigationStartingEventArgs* args,
              Document document);
  void open_new_window(ICoreWebView2NewWindowRequestedEventArgs* args);
  // Hands a parsed address to the desktop's handler of its scheme (ShellExecute's "open").
  void open_with_desktop(std::string_view destination, std::string_view handler);

  WindowScope scope_;
  ShellLoad shell_load_;  // what the shell asked to load, until the engine reports it
  // A page can ask for new windows in a loop without the user; its refusals are counted.
  LogThrottle refused_windows_{"refused new-window requests"};
  // ... and so can it ask for navigations the rules refuse.
  LogThrottle refused_navigations_{"refused navigations"};
  // Last member, so revoked first: what the engine calls after this goes does nothing.
  handle::Lease<WindowNavigation> lease_{*this};
};

}  // namespace velmo::shell::win32
