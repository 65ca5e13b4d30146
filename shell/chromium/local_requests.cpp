#include "shell/chromium/local_requests.h"

#include "support/url/url.h"

namespace velmo::shell::chromium {

LocalRequestVerdict local_request_verdict(std::string_view local_origin,
                                          const PausedRequest& request) {
  const auto address = url::parse(request.url);
  if (!address || address->origin() != local_origin) return LocalRequestVerdict::kNotLocal;
  if (request.resource_type == "Document") {
    // A top-level document only: the local origin is never framed.
    return request.main_frame ? LocalRequestVerdict::kServe : LocalRequestVerdict::kRefuse;
  }
  // A subresource only for a document of the local origin itself.
  return request.frame_origin == local_origin ? LocalRequestVerdict::kServe
                                              : LocalRequestVerdict::kRefuse;
}

}  // namespace velmo::shell::chromium
