// Where a window's page may go on this backend, by the shared rules of
// shell/policy/navigation_scope.h. The browser's request interception pauses every document
// request; a request for a window's main frame is decided there (refused ones are aborted, so
// the page stays where it was; one for the desktop's handler of its scheme is handed over),
// and a page the window opened (window.open, target=_blank: a page target with an opener) is
// closed before its first document loads, its address handed to the user's browser when the
// rules say so. Frames inside a page are left to the local origin's own rules.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "shell/bridge/log_throttle.h"
#include "shell/chromium/request_interception.h"
#include "shell/policy/navigation_scope.h"

namespace velmo::shell::chromium {

enum class DesktopHandler { kBrowser, kMailProgram };

// Hands `address` (a serialised address) to the desktop's handler.
using HandOver = std::function<void(const std::string& address, DesktopHandler handler)>;

// The desktop's default handler of the address's scheme, started off the main loop
// (g_app_info_launch_default_for_uri on a worker); a failure is logged.
void open_on_desktop(const std::string& address, DesktopHandler handler);

// Whether a target the browser attached (its targetInfo) is a page another page opened. Such a
// page is given none of the window's scripts (its documents never load: they are refused
// here), only let run at once, so that it asks for its first document and is closed then.
// (Prepared like a window's page, a page opened without an opener can stay paused for good:
// the browser answers its Runtime.enable only once it runs.)
bool is_opened_page(const nlohmann::json& target_info);

// The interception pattern of every document request.
RequestInterception::Pattern document_pattern();

class NavigationGuard {
 public:
  // Decides the document requests of `interception` while it lives (the handler is added
  // there: add it before the local origin's, so a refused navigation never reaches it).
  NavigationGuard(RequestInterception& interception, WindowScope scope, HandOver hand_over);
  ~NavigationGuard();
  NavigationGuard(const NavigationGuard&) = delete;
  NavigationGuard& operator=(const NavigationGuard&) = delete;

  // The shell itself is about to load `address` in the page `target` (Page.navigate): the first
  // document request of that page for it, not a redirect, counts as the shell's.
  void shell_load(const std::string& target, const std::string& address);

 private:
  bool handle(const InterceptedRequest& request);
  bool opened_page(const InterceptedRequest& request);
  bool window_page(const InterceptedRequest& request);
  void target_changed(const nlohmann::json& params);
  void log_refusal(std::string line);

  RequestInterception& interception_;
  WindowScope scope_;
  HandOver hand_over_;
  std::map<std::string, std::string> shell_loads_;  // page target to the address
  std::set<std::string> closed_;                    // opened pages already closed
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  LogThrottle refusals_{"refused navigations and new windows"};
  EventSubscription changes_;  // last: it goes first
};

}  // namespace velmo::shell::chromium
