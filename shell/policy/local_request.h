// Who may load the shell's local origin. Its pages are the shell's own and call the bridge with
// the widest grants: a page of another origin may neither show them (the navigation scope) nor
// load them as a script, an image, a style or a fetch's answer, which would run the shell's code
// in that page or let it probe what the shell serves. Pure function over what the engine reports
// of the request and of its web view, the same on every platform.
#pragma once

#include <optional>
#include <string_view>

namespace velmo::shell {

struct LocalRequest {
  std::string_view address{};         // what is asked for, on the local origin
  std::string_view committed_page{};  // the web view's last committed main-frame page
  // The web view's current address: the destination of a main-frame load while it loads.
  std::string_view loading_page{};
  // Headers the engine itself sets (no script may set or change them; a page may only leave
  // the referrer out); absent when the engine sent none.
  std::optional<std::string_view> origin{};      // "Origin"
  std::optional<std::string_view> referrer{};    // "Referer"
  std::optional<std::string_view> fetch_site{};  // "Sec-Fetch-Site"
};

// What the engine's own headers say of who asks for a local address (no script may set or
// change them; a page may only leave the referrer out); absent when the engine sent none.
struct RequestInitiator {
  std::optional<std::string_view> fetch_site{};  // "Sec-Fetch-Site"
  std::optional<std::string_view> origin{};      // "Origin"
  std::optional<std::string_view> referrer{};    // "Referer"
};

// Why those headers name another origin or site as the one asking; empty when they name none
// (an engine that shows none of them gives no ground to refuse). Header values are compared
// without regard to case where the header's grammar has none.
std::optional<std::string_view> foreign_initiator(std::string_view local_origin,
                                                  const RequestInitiator& initiator);

struct LocalRequestDecision {
  bool serve = false;
  std::string_view reason;  // why the request is refused, for the log; empty when served
};

// Served: the main frame's own load of a local page (which the navigation scope admitted), and
// whatever is asked for while a local page is on screen, unless foreign_initiator names another
// origin or site as the one asking. Everything else is refused. What this cannot tell apart (a
// frame of another origin inside a local page that sends no referrer) the answers' same-origin
// resource policy leaves to the engine.
LocalRequestDecision decide_local_request(std::string_view local_origin,
                                          const LocalRequest& request);

}  // namespace velmo::shell
