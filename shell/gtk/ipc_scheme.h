// The bridge's native end: the custom scheme that serves no pages and takes command calls.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/bridge/command_bridge.h"

namespace velmo::shell::gtk {

inline constexpr const char* kIpcScheme = "velmo-ipc";

struct WebViewLabels {
  std::string window;
  std::string webview;
};
using LabelLookup = std::function<std::optional<WebViewLabels>(WebKitWebView*)>;

// Registers the scheme on `context`. Each call is a POST whose Origin header the engine set
// for the calling frame; the body is the invocation key, a line feed, and the arguments.
class IpcScheme {
 public:
  IpcScheme(CommandBridge& bridge, LabelLookup labels);
  void register_on(WebKitWebContext* context);

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);

  CommandBridge& bridge_;
  LabelLookup labels_;
};

}  // namespace velmo::shell::gtk
