// The bridge's native end in the shell's process: takes the command calls that the bridge's
// module sends from a web view's pages, each with the origin the engine gave for the calling
// frame, and answers each one once.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>

#include "shell/bridge/command_bridge.h"

namespace velmo::shell::gtk {

// The window and web view whose pages a content manager serves.
using LabelLookup = std::function<std::optional<CallLabels>(WebKitUserContentManager*)>;

// On the main thread the receiver only checks a call and hands its arguments over, in place in
// the engine's message, to the bridge's workers, which read them and run the handlers; their
// answers are returned to the page on the main thread.
class CallReceiver {
 public:
  CallReceiver(CommandBridge& bridge, LabelLookup labels);
  ~CallReceiver();
  CallReceiver(const CallReceiver&) = delete;
  CallReceiver& operator=(const CallReceiver&) = delete;

  // Takes the calls of `view`'s pages. A call that arrives after this object is gone is
  // refused.
  void attach(WebKitWebView* view);

  class Calls;

 private:
  std::shared_ptr<Calls> calls_;
};

}  // namespace velmo::shell::gtk
