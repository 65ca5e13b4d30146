#include "shell/policy/local_request.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "shell/policy/shell_load.h"
#include "support/url/url.h"

namespace velmo::shell {
namespace {

// By scheme, host and port: the URL standard gives a custom scheme's address an opaque origin,
// so its serialised origin says nothing.
bool is_local(std::string_view local_origin, std::string_view address) {
  const auto parsed = url::parse(address);
  const auto local = url::parse(local_origin);
  return parsed && local && !parsed->hostname().empty() && parsed->scheme() == local->scheme() &&
         parsed->hostname() == local->hostname() && parsed->port() == local->port();
}

bool equals_ignoring_case(std::string_view text, std::string_view lower_case) {
  return std::ranges::equal(text, lower_case,
                            [](unsigned char a, unsigned char b) { return std::tolower(a) == b; });
}

LocalRequestDecision serve() { return {.serve = true, .reason = {}}; }
LocalRequestDecision refuse(std::string_view reason) { return {.serve = false, .reason = reason}; }

}  // namespace

std::optional<std::string_view> foreign_initiator(std::string_view local_origin,
                                                  const RequestInitiator& initiator) {
  // "none" is a load the user or the shell started, with no page behind it; "same-site" is
  // another origin too (every *.localhost name is one site).
  if (initiator.fetch_site && !equals_ignoring_case(*initiator.fetch_site, "same-origin") &&
      !equals_ignoring_case(*initiator.fetch_site, "none")) {
    return "asked for by another site";
  }
  // An opaque origin ("null": a sandboxed frame, a data: document) is not the local origin.
  if (initiator.origin && !is_local(local_origin, *initiator.origin)) {
    return "asked for by another origin";
  }
  if (initiator.referrer && !initiator.referrer->empty() &&
      !is_local(local_origin, *initiator.referrer)) {
    return "asked for by a page of another origin";
  }
  return std::nullopt;
}

LocalRequestDecision decide_local_request(std::string_view local_origin,
                                          const LocalRequest& request) {
  if (!is_local(local_origin, request.address)) return refuse("not an address of the local origin");
  if (const auto why = foreign_initiator(local_origin, {.fetch_site = request.fetch_site,
                                                        .origin = request.origin,
                                                        .referrer = request.referrer})) {
    return refuse(*why);
  }
  if (is_local(local_origin, request.committed_page)) return serve();
  if (is_local(local_origin, request.loading_page) &&
      same_address(request.address, request.loading_page)) {
    return serve();
  }
  return refuse("only the local origin's own pages may load it");
}

}  // namespace velmo::shell
