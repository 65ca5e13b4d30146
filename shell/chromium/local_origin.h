// The shell's local origin on this backend, "https://velmo.localhost": its requests never reach
// the network. Browser-level request interception pauses each one; the decision of
// local_requests.h, with the requesting frame's committed origin as the browser reported it,
// either answers it from the embedded asset table (the same answer, headers and all, as the
// other backends' local origin) or fails it as blocked. Fails closed: a request from a frame
// whose document the browser has not reported, from a worker or from an opaque origin is
// refused.
#pragma once

#include <string>
#include <string_view>

#include "content/embedded_asset_table.h"
#include "content/resolve_asset.h"
#include "shell/bridge/log_throttle.h"
#include "shell/chromium/request_interception.h"

namespace velmo::shell::chromium {

// ".localhost" names are this machine to the browser, and https makes the pages a secure
// context; no request for it leaves the browser, so nothing listening there is ever asked.
inline constexpr std::string_view kLocalOrigin = "https://velmo.localhost";

// The interception pattern of every request for `origin`.
RequestInterception::Pattern local_origin_pattern(std::string_view origin = kLocalOrigin);

class LocalOrigin {
 public:
  // Answers the local origin's requests among those of `interception` while it lives (the
  // handler is added there; both must outlive the interception's events). `assets` must
  // outlive this object.
  LocalOrigin(RequestInterception& interception, const content::EmbeddedAssetTable& assets,
              content::PageSecurity security, std::string origin = std::string(kLocalOrigin));
  ~LocalOrigin();
  LocalOrigin(const LocalOrigin&) = delete;
  LocalOrigin& operator=(const LocalOrigin&) = delete;

  // The requests served and refused so far.
  struct Counts {
    unsigned served = 0;
    unsigned refused = 0;
  };
  Counts counts() const { return counts_; }

 private:
  bool handle(const InterceptedRequest& request);
  void serve(const InterceptedRequest& request);
  void refuse(const InterceptedRequest& request);

  RequestInterception& interception_;
  const content::EmbeddedAssetTable& assets_;
  content::PageSecurity security_;
  std::string origin_;
  Counts counts_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // A page can provoke refusals at will, one per request it makes.
  LogThrottle refusals_{"refused requests for the local origin"};
};

}  // namespace velmo::shell::chromium
