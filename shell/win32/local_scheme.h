// The shell's local origin on Windows, "http://velmo.localhost" (https when so defined): every
// request of it that the engine raises is answered from the embedded asset table, and none goes
// to the network. Only the local origin's own pages are served (see
// shell/policy/local_request.h); another origin's request gets 403.
#pragma once

#include <windows.h>
// windows.h first: WebView2.h needs its COM types.
#include <WebView2.h>

#include <string>
#include <string_view>

#include "content/embedded_asset_table.h"
#include "content/resolve_asset.h"
#include "shell/bridge/log_throttle.h"
#include "shell/win32/com_event.h"
#include "support/handle/lease.h"

namespace velmo::shell::win32 {

// The asset scheme (access::LocalOriginRules): the engine serves the local pages at
// "<http or https>://velmo.localhost".
inline constexpr std::string_view kAssetScheme = "velmo";

class LocalScheme {
 public:
  // `local_origin`: the exact serialised origin served ("http://velmo.localhost").
  LocalScheme(std::string local_origin, const content::EmbeddedAssetTable& assets,
              content::PageSecurity security);
  // Logs what the throttle held back.
  ~LocalScheme();
  LocalScheme(const LocalScheme&) = delete;
  LocalScheme& operator=(const LocalScheme&) = delete;

  // Has `view`, made in `environment`, raise every request of the local origin, from every
  // frame and worker, and answers it; the handler goes with `events`. False when the engine
  // cannot be told so: its requests could then leave for the network.
  bool serve(ICoreWebView2* view, ICoreWebView2Environment* environment,
             EventRegistrations& events);

 private:
  void answer(ICoreWebView2Environment* environment,
              ICoreWebView2WebResourceRequestedEventArgs* args);
  // A page can make refused requests at will: their lines are throttled.
  void log_refused(std::string line);

  std::string local_origin_;
  const content::EmbeddedAssetTable& assets_;
  content::PageSecurity security_;
  LogThrottle refusals_{"refused local requests"};
  handle::Lease<LocalScheme> lease_{*this};
};

}  // namespace velmo::shell::win32
