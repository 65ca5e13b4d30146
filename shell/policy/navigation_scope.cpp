/*
 * Sorts addresses by parsing them and comparing scheme, host and port with the two origins of a
 * WindowScope. In decide_navigation the first matching check decides: addresses that do not parse
 * and file:, then other hosts on the shell's own scheme, then schemes the engine does not show,
 * and last the guard on the local origin. page_scope and shown_origin judge a page by the same
 * parsing, which unwraps blob: addresses. Nothing is kept between calls.
 */
#include "shell/policy/navigation_scope.h"

#include <algorithm>
#include <array>
#include <optional>

#include "definition/service.h"
#include "support/url/url.h"

namespace velmo::shell {
namespace {

// An origin text that does not parse matches nothing, so a malformed scope origin leaves pages out
// of scope.
bool same_origin(const url::Url& address, std::string_view origin_text) {
  const auto origin = url::parse(origin_text);
  return origin && origin->scheme() == address.scheme() &&
         origin->hostname() == address.hostname() && origin->port() == address.port();
}

// A blob: address belongs to the origin of the page that made it.
std::optional<url::Url> parse_for_scope(std::string_view text) {
  auto address = url::parse(text);
  if (!address) return std::nullopt;
  if (address->scheme() == "blob") {
    auto inner = url::parse(address->pathname());
    // Only an http or https creator is unwrapped; with any other inner text the blob: address
    // stands for itself.
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) return *inner;
  }
  return *address;
}

bool is_local(const WindowScope& scope, const url::Url& address) {
  return same_origin(address, scope.local_origin);
}

std::string scheme_of(std::string_view origin_text) {
  const auto origin = url::parse(origin_text);
  return origin ? origin->scheme() : std::string();
}

bool is_web_scheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

// The schemes whose documents the engine shows in a frame itself, besides the shell's own.
// "javascript:" runs in the page and leaves it where it is.
constexpr std::array<std::string_view, 6> kShownSchemes = {"http", "https", "about",
                                                           "data", "blob",  "javascript"};

bool is_shown_scheme(std::string_view scheme) {
  return std::ranges::find(kShownSchemes, scheme) != kShownSchemes.end();
}

NavigationDecision allow() { return {NavigationVerdict::kAllow, {}}; }
NavigationDecision refuse(std::string_view reason) { return {NavigationVerdict::kRefuse, reason}; }

}  // namespace

WindowScope window_scope(std::string local_origin) {
  return WindowScope{.service_origin = "https://" + std::string(definition::service_host()),
                     .local_origin = std::move(local_origin)};
}

PageScope page_scope(const WindowScope& scope, std::string_view page) {
  const auto address = parse_for_scope(page);
  if (address && (same_origin(*address, scope.service_origin) || is_local(scope, *address))) {
    return PageScope::kInScope;
  }
  return PageScope::kOutOfScope;
}

NavigationDecision decide_navigation(const WindowScope& scope, const NavigationRequest& request) {
  const auto destination = parse_for_scope(request.destination);
  if (!destination) return refuse("the address does not parse");
  const std::string scheme = destination->scheme();
  // kShownSchemes lacks file: too, but this check gives it its own reason and does not depend on
  // the local origin's scheme.
  if (scheme == "file") return refuse("local files are not shown");
  // A scheme of the shell's own serves one host only; a local origin on a web scheme
  // ("http://velmo.localhost") shares its scheme with every web page.
  if (scheme == scheme_of(scope.local_origin) && !is_web_scheme(scheme) &&
      !is_local(scope, *destination)) {
    return refuse("the shell serves its pages on one host only");
  }
  // The local origin's scheme is exempt because it need not be in kShownSchemes: "velmo" is not,
  // yet its pages must load.
  if (scheme != scheme_of(scope.local_origin) && !is_shown_scheme(scheme)) {
    if (scheme != "mailto") return refuse("the window shows web pages only");
    if (request.is_redirect) return refuse("a redirect may not open the mail program");
    return {NavigationVerdict::kHandToDesktop, "mail addresses go to the desktop's mail program"};
  }
  if (!is_local(scope, *destination)) return allow();
  // Tested before is_redirect, so a load the shell asked for passes even when it arrives as a
  // redirect.
  if (request.by_shell) return allow();
  if (request.is_redirect) return refuse("a redirect may not lead to the shell's own pages");
  // The source is the page already committed, not the one loading; if its address does not parse,
  // the load is refused.
  const auto source = parse_for_scope(request.committed_page);
  if (source && is_local(scope, *source)) return allow();
  return refuse("only the shell's own pages may open the shell's pages");
}

NewWindowVerdict decide_new_window(std::string_view destination) {
  // Parsed without unwrapping blob:, since such an address resolves only in the engine that made
  // it and the browser could not open it.
  const auto address = url::parse(destination);
  if (address && (address->scheme() == "http" || address->scheme() == "https")) {
    return NewWindowVerdict::kOpenInBrowser;
  }
  return NewWindowVerdict::kRefuse;
}

ShownOrigin shown_origin(std::string_view page) {
  const auto address = parse_for_scope(page);
  if (!address) return {.text = "unknown address", .secure_scheme = false};
  const std::string scheme = address->scheme();
  const bool secure = scheme == "https";
  if (address->hostname().empty()) return {.text = scheme + ":", .secure_scheme = secure};
  return {.text = address->host(), .secure_scheme = secure};
}

}  // namespace velmo::shell
