// Where a window's page may go. The window's own scope is the workspace service and the
// shell's local origin; pages elsewhere are still shown, under a bar that names their origin;
// a few destinations are never loaded. Pure functions over addresses, the same on every
// platform.
#pragma once

#include <string>
#include <string_view>

namespace velmo::shell {

struct WindowScope {
  std::string service_origin;  // "https://" + the service host
  std::string local_origin;    // where the shell serves its own pages ("velmo://localhost")
};

// The scope of every window of a run: the service this build talks to, over https, and the
// origin the backend serves the shell's own pages under.
WindowScope window_scope(std::string local_origin);

enum class PageScope { kInScope, kOutOfScope };

// Whether a committed page belongs to the window's scope. Anything that is not the service
// origin or the local origin is out of scope (a blob: address counts as its creator's origin).
PageScope page_scope(const WindowScope& scope, std::string_view page);

struct NavigationRequest {
  std::string_view destination{};
  std::string_view committed_page{};  // the window's last committed page ("" before the first)
  bool by_shell = false;              // the shell itself asked for this load
  bool is_redirect = false;           // a server sent the window here
};

// kHandToDesktop: the window does not go there either, but the address may go to the desktop's
// own handler of its scheme (the mail program for mailto:), once per user gesture, as a new
// window goes to the browser.
enum class NavigationVerdict { kAllow, kRefuse, kHandToDesktop };

struct NavigationDecision {
  NavigationVerdict verdict;
  // Why the window does not go there, for the log; empty when allowed.
  std::string_view reason;
};

// A navigation of a frame of the window. Refused: file:, an address that does not parse,
// another host under a local scheme of the shell's own, the local origin unless the shell
// asked for it or a page of the local origin did (never by redirect), and every scheme whose
// documents the engine cannot show (tel:, another program's links ...), which would only
// replace the page with the engine's error page; a mailto: address is handed to the desktop
// instead (never after a redirect). Everything else goes ahead; where it leaves the scope, the
// origin bar shows it.
NavigationDecision decide_navigation(const WindowScope& scope, const NavigationRequest& request);

enum class NewWindowVerdict { kOpenInBrowser, kRefuse };

// A page's request for a new window (window.open, target=_blank): web addresses go to the
// user's default browser, anything else is refused.
NewWindowVerdict decide_new_window(std::string_view destination);

// What the origin bar shows for an out-of-scope page: the host (with a port other than the
// scheme's default), or the scheme for addresses without one ("data:"), and whether the
// scheme is https.
struct ShownOrigin {
  std::string text;
  bool secure_scheme = false;
};
ShownOrigin shown_origin(std::string_view page);

}  // namespace velmo::shell
