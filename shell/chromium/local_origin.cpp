/*
 * Answers requests for one local origin from the embedded assets. The constructor registers a
 * handler with the interception; each request it gets is judged by local_request_verdict, then
 * served, failed, or returned as not handled. Serving and refusing each keep a count, and refusals
 * are logged through a throttle that is flushed when the object goes.
 */
#include "shell/chromium/local_origin.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shell/chromium/local_requests.h"
#include "shell/policy/log_address.h"
#include "support/log/log.h"
#include "support/url/url.h"

namespace velmo::shell::chromium {

RequestInterception::Pattern local_origin_pattern(std::string_view origin) {
  return {std::string(origin) + "/*", ""};
}

LocalOrigin::LocalOrigin(RequestInterception& interception,
                         const content::EmbeddedAssetTable& assets, content::PageSecurity security,
                         std::string origin)
    : interception_(interception),
      assets_(assets),
      security_(std::move(security)),
      origin_(std::move(origin)) {
  // The interception keeps its handlers; this one does nothing once its owner has gone.
  interception_.add([this, alive = std::weak_ptr<bool>(alive_)](const InterceptedRequest& r) {
    // The expiry test has to come first: once it fails, `handle` is not called and the dangling
    // `this` is not touched. The pointer is weak because a shared one in the kept handler would
    // never expire.
    return !alive.expired() && handle(r);
  });
}

LocalOrigin::~LocalOrigin() {
  if (auto count = refusals_.flush(std::nullopt)) log::warning(*count);
}

bool LocalOrigin::handle(const InterceptedRequest& request) {
  PausedRequest paused{.url = request.url,
                       .resource_type = request.resource_type,
                       .main_frame = request.page.has_value(),
                       .frame_origin = std::nullopt};
  // Without a known frame the origin stays nullopt, which the verdict can tell from an origin that
  // is an empty text.
  if (request.frame) paused.frame_origin = request.frame->origin;
  switch (local_request_verdict(origin_, paused)) {
    case LocalRequestVerdict::kNotLocal:
      return false;
    case LocalRequestVerdict::kServe:
      serve(request);
      return true;
    case LocalRequestVerdict::kRefuse:
      refuse(request);
      return true;
  }
  // Reached only by a value outside the three cases, which then counts as not handled.
  return false;
}

void LocalOrigin::serve(const InterceptedRequest& request) {
  ++counts_.served;
  const auto address = url::parse(request.url);
  // Only the path chooses the asset, so a query makes no difference: "/a.js?v=2" looks up "/a.js".
  // An address that does not parse is looked up as "/".
  const std::string path = address ? std::string(address->pathname()) : "/";
  std::vector<std::pair<std::string, std::string>> headers;
  auto served = content::resolve_asset(assets_, path, security_);
  if (!served) {
    headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    for (const auto& extra : content::local_answer_headers())
      headers.emplace_back(extra.name, extra.value);
    // There is no asset to bring headers here, so the common local ones were added above; the body
    // is the text of the lookup's error.
    return interception_.fulfill(request.request_id, 404, headers, served.error());
  }
  headers.emplace_back("Content-Type", served->content_type);
  if (served->content_security_policy) {
    headers.emplace_back("Content-Security-Policy", *served->content_security_policy);
  }
  for (const auto& header : served->headers) headers.emplace_back(header.name, header.value);
  // A view of the asset's bytes, not a copy: `served` has to stay in scope until fulfill has been
  // called.
  const std::string_view body(reinterpret_cast<const char*>(served->bytes.data()),
                              served->bytes.size());
  interception_.fulfill(request.request_id, 200, headers, body);
}

void LocalOrigin::refuse(const InterceptedRequest& request) {
  ++counts_.refused;
  const std::string asking =
      request.frame ? address_for_log(request.frame->address) : std::string("no known frame");
  // The throttle returns the lines to write now, which may be none; the request is failed below
  // either way.
  for (std::string& line : refusals_.note("request for " + origin_ + " refused (" +
                                              request.resource_type + " request of " + asking + ")",
                                          LogThrottle::Clock::now())) {
    log::warning(line);
  }
  // A network error, not an answer: an answer of any status would still settle another
  // origin's no-cors fetch.
  interception_.fail(request.request_id, "BlockedByClient");
}

}  // namespace velmo::shell::chromium
