#include "shell/policy/local_request.h"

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

bool same_address(std::string_view a, std::string_view b) {
  const auto first = url::parse(a);
  const auto second = url::parse(b);
  return first && second && first->href() == second->href();
}

LocalRequestDecision serve() { return {.serve = true, .reason = {}}; }
LocalRequestDecision refuse(std::string_view reason) { return {.serve = false, .reason = reason}; }

}  // namespace

LocalRequestDecision decide_local_request(std::string_view local_origin,
                                          const LocalRequest& request) {
  if (!is_local(local_origin, request.address)) return refuse("not an address of the local origin");
  // An opaque origin ("null": a sandboxed frame, a data: document) is not the local origin.
  if (request.origin && !is_local(local_origin, *request.origin)) {
    return refuse("asked for by another origin");
  }
  // "none" is a load the user or the shell started, with no page behind it.
  if (request.fetch_site && *request.fetch_site != "same-origin" && *request.fetch_site != "none") {
    return refuse("asked for by another site");
  }
  if (request.referrer && !request.referrer->empty() &&
      !is_local(local_origin, *request.referrer)) {
    return refuse("asked for by a page of another origin");
  }
  if (is_local(local_origin, request.committed_page)) return serve();
  if (is_local(local_origin, request.loading_page) &&
      same_address(request.address, request.loading_page)) {
    return serve();
  }
  return refuse("only the local origin's own pages may load it");
}

}  // namespace velmo::shell
