/*
 * Turns the browser's binding events into calls that carry the origin of the context they ran in.
 * The constructor subscribes to the events that add and remove execution contexts, which keep
 * contexts_ current, and to the binding event, which is checked against them. A call therefore
 * depends on its context having been reported earlier, so the receiver has to be listening before
 * that happens.
 */
#include "shell/chromium/call_receiver.h"

#include "shell/chromium/devtools_methods.h"
#include "support/log/log.h"

namespace velmo::shell::chromium {

CallReceiver::CallReceiver(DevToolsSession& devtools, std::string binding, std::string world,
                           Handler handler, Refusal refused)
    : binding_(std::move(binding)),
      world_(std::move(world)),
      handler_(std::move(handler)),
      refused_(std::move(refused)) {
  const auto subscribe = [&](std::string_view method, EventHandler handler) {
    // The returned subscription must be kept: it ends the handler's registration when it goes, and
    // the handlers capture `this`.
    subscriptions_.push_back(devtools.on_event(std::string(method), std::move(handler)));
  };
  subscribe(devtools::kRuntimeExecutionContextCreated,
            [this](const IncomingEvent& e) { contexts_.created(e.session_id, e.params); });
  subscribe(devtools::kRuntimeExecutionContextDestroyed,
            [this](const IncomingEvent& e) { contexts_.destroyed(e.session_id, e.params); });
  subscribe(devtools::kRuntimeExecutionContextsCleared,
            [this](const IncomingEvent& e) { contexts_.cleared(e.session_id); });
  // A target session that ends takes its contexts along (its events are the browser's own).
  subscribe(devtools::kTargetDetachedFromTarget, [this](const IncomingEvent& e) {
    // The session that ended is named in the parameters; e.session_id only says where the event
    // arrived.
    if (const auto session = e.params.find("sessionId");
        session != e.params.end() && session->is_string()) {
      contexts_.detached(session->get<std::string>());
    }
  });
  subscribe(devtools::experimental::kRuntimeBindingCalled,
            [this](const IncomingEvent& e) { called(e); });
}

void CallReceiver::called(const IncomingEvent& event) {
  const auto refuse = [&](const std::string& reason) {
    log::warning("refused a page call: " + reason);
    if (refused_) refused_(reason);
  };
  const auto name = event.params.find("name");
  const auto payload = event.params.find("payload");
  const auto context = event.params.find("executionContextId");
  // Compared before the other fields, so a call to another binding is passed over in silence and
  // not logged as a refusal.
  if (name == event.params.end() || *name != binding_) return;  // another binding's
  if (payload == event.params.end() || !payload->is_string() || context == event.params.end() ||
      !context->is_number_integer()) {
    return refuse("a binding call without its payload or execution context");
  }
  const auto context_id = context->get<std::int64_t>();
  // The session goes along with the context id because the id counts only within its session.
  auto from = contexts_.origin_of(event.session_id, context_id, world_);
  if (!from) return refuse(from.error());
  handler_({event.session_id, context_id, std::move(*from), payload->get<std::string>()});
}

}  // namespace velmo::shell::chromium
