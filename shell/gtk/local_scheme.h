// The shell's local origin on Linux, "velmo://localhost/": every path is answered from the
// embedded asset table; every other host of the scheme gets 404. Only the local origin's own
// pages are served (see shell/policy/local_request.h); another origin's request fails
// as a network error.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "content/embedded_asset_table.h"
#include "content/resolve_asset.h"
#include "shell/bridge/log_throttle.h"

namespace velmo::shell::gtk {

inline constexpr const char* kAssetScheme = "velmo";
inline constexpr const char* kLocalOrigin = "velmo://localhost";

class LocalScheme {
 public:
  // The last committed main-frame page of a window's web view; empty for a web view that is
  // no window's (nothing of the local origin is served to it then, but its own first load).
  using CommittedPage = std::function<std::string(WebKitWebView*)>;

  LocalScheme(const content::EmbeddedAssetTable& assets, content::PageSecurity security,
              CommittedPage committed_page);
  ~LocalScheme();
  LocalScheme(const LocalScheme&) = delete;
  LocalScheme& operator=(const LocalScheme&) = delete;

  void register_on(WebKitWebContext* context);

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  // Whether the request comes from the local origin's own page; logs a refusal.
  bool from_own_page(WebKitURISchemeRequest* request);

  const content::EmbeddedAssetTable& assets_;
  content::PageSecurity security_;
  CommittedPage committed_page_;
  // A page can provoke refusals at will, one per request it makes.
  LogThrottle refusals_{"refused requests for the local origin"};
};

}  // namespace velmo::shell::gtk
