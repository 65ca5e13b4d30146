// The bridge's native end: the custom scheme that serves no pages and takes command calls.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/bridge/command_bridge.h"

namespace velmo::shell::gtk {

inline constexpr const char* kIpcScheme = "velmo-ipc";

using WebViewLabels = CallLabels;
using LabelLookup = std::function<std::optional<WebViewLabels>(WebKitWebView*)>;

class PendingCalls;

// Registers the scheme on `context`. Each call is a POST to "/<key>/<command identifier>"
// (each percent-encoded) whose Origin header the engine set for the calling frame; the body
// is the arguments' JSON text. On the main thread the scheme only checks the call, reads the
// body without blocking and finishes the request; handlers run on the bridge's workers.
class IpcScheme {
 public:
  IpcScheme(CommandBridge& bridge, LabelLookup labels);
  ~IpcScheme();
  IpcScheme(const IpcScheme&) = delete;
  IpcScheme& operator=(const IpcScheme&) = delete;

  void register_on(WebKitWebContext* context);

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);

  CommandBridge& bridge_;
  LabelLookup labels_;
  std::shared_ptr<PendingCalls> pending_;
  unsigned log_flush_source_ = 0;
};

}  // namespace velmo::shell::gtk
