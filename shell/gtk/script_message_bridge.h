// The bridge's native end: a script message handler with reply, registered only in the
// isolated script world of the bridge's transport, that takes command calls.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>

#include "shell/bridge/command_bridge.h"

namespace velmo::shell::gtk {

// The handler's name: `window.webkit.messageHandlers.velmo` in the transport's world.
inline constexpr const char* kBridgeHandler = "velmo";

// The window and web view whose pages a content manager serves.
using LabelLookup = std::function<std::optional<CallLabels>(WebKitUserContentManager*)>;

// On the main thread the bridge only checks a call and copies its arguments out; handlers run
// on the bridge's workers, and their answers are returned to the page on the main thread.
class ScriptMessageBridge {
 public:
  ScriptMessageBridge(CommandBridge& bridge, LabelLookup labels);
  ~ScriptMessageBridge();
  ScriptMessageBridge(const ScriptMessageBridge&) = delete;
  ScriptMessageBridge& operator=(const ScriptMessageBridge&) = delete;

  // Registers the handler on `manager`, whose pages must run the transport script in
  // kBridgeWorld. A call that arrives after this object is gone is refused.
  void attach(WebKitUserContentManager* manager);

  class Calls;

 private:
  CommandBridge& bridge_;
  std::shared_ptr<Calls> calls_;
  unsigned log_flush_source_ = 0;
};

}  // namespace velmo::shell::gtk
