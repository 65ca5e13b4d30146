// Page-to-native calls as the browser delivers them: the transport in the bridge's isolated
// world calls the binding, the browser sends Runtime.bindingCalled with the execution context
// it ran in, and the call's origin and frame are looked up among the contexts the browser
// reported (ExecutionContexts). A call from a context that is not known, not of the bridge's
// world, or of an opaque origin is refused and logged, never handed on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/chromium/devtools_session.h"
#include "shell/chromium/execution_contexts.h"

namespace velmo::shell::chromium {

struct ReceivedCall {
  std::string session;          // the target session the call came in
  std::int64_t context_id = 0;  // the execution context it ran in, within that session
  ContextOrigin from;           // as the browser reported the context
  std::string payload;          // the transport's text, unread
};

class CallReceiver {
 public:
  using Handler = std::function<void(const ReceivedCall&)>;
  using Refusal = std::function<void(const std::string& reason)>;

  // Follows the execution-context events and the binding event of `devtools` while it lives.
  CallReceiver(DevToolsSession& devtools, std::string binding, std::string world, Handler handler,
               Refusal refused = nullptr);

  const ExecutionContexts& contexts() const { return contexts_; }

 private:
  void called(const IncomingEvent& event);

  std::string binding_;
  std::string world_;
  Handler handler_;
  Refusal refused_;
  ExecutionContexts contexts_;
  // Last, so they go first: no event reaches this receiver while it is being destroyed.
  std::vector<EventSubscription> subscriptions_;
};

}  // namespace velmo::shell::chromium
