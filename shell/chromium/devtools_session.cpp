/*
 * Pairs commands with their answers by id and passes events to subscribers. A sent command leaves
 * its handler in the pending map; received bytes go through the framer and the parser to delivery,
 * which finds the handler again. Malformed input or an unknown answer id closes the session, which
 * fails the commands still waiting. The closed flag is tested again after handlers run, because
 * they can end the session themselves.
 */
#include "shell/chromium/devtools_session.h"

#include <utility>
#include <vector>

#include "support/log/log.h"

namespace velmo::shell::chromium {

DevToolsSession::DevToolsSession(Writer write, std::size_t max_message, std::function<void()> ended)
    : write_(std::move(write)), ended_(std::move(ended)), framer_(max_message) {}

std::uint64_t DevToolsSession::send(std::string_view method, nlohmann::json params,
                                    AnswerHandler on_answer, std::string_view session_id) {
  const std::uint64_t id = next_id_++;
  if (closed_) {
    // On a closed session the handler runs before send returns, so callers must be ready for that.
    if (on_answer)
      on_answer(std::unexpected(
          CommandError{CommandError::Kind::kClosed, 0, "the DevTools pipe is closed"}));
    return id;
  }
  // Stored before writing: a write that fails at once can close the session, and close then finds
  // this handler and answers it.
  pending_.emplace(id, std::move(on_answer));
  write_(frame_message(command_text(id, method, params, session_id)));
  return id;
}

EventSubscription& EventSubscription::operator=(EventSubscription&& other) noexcept {
  if (this != &other) {
    reset();
    handlers_ = std::move(other.handlers_);
    method_ = std::move(other.method_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void EventSubscription::reset() {
  // The lock fails once the handler table is gone, so a subscription may outlive its session.
  if (const auto handlers = handlers_.lock()) {
    if (const auto found = handlers->by_method.find(method_); found != handlers->by_method.end()) {
      found->second.erase(id_);
      if (found->second.empty()) handlers->by_method.erase(found);
    }
  }
  handlers_.reset();
  id_ = 0;
}

EventSubscription DevToolsSession::on_event(std::string method, EventHandler handler) {
  const auto id = events_->next_id++;
  events_->by_method[method].emplace(id, std::move(handler));
  return EventSubscription(events_, std::move(method), id);
}

void DevToolsSession::receive(std::string_view bytes) {
  if (closed_) return;
  auto messages = framer_.feed(bytes);
  if (!messages) return close("DevTools pipe: " + messages.error());
  for (const auto& text : *messages) {
    auto incoming = parse_incoming(text);
    if (!incoming) return close("DevTools pipe: " + incoming.error());
    deliver(std::move(*incoming));
    // A handler may have ended the connection; what follows it is not read.
    if (closed_) return;
  }
}

void DevToolsSession::deliver(Incoming incoming) {
  if (auto* answer = std::get_if<IncomingAnswer>(&incoming)) {
    const auto found = pending_.find(answer->id);
    if (found == pending_.end()) {
      // A second answer to the same id ends here too, as the first one removed the entry.
      return close("DevTools pipe: an answer to no command sent (id " + std::to_string(answer->id) +
                   ")");
    }
    // Taken out of the map before it runs, since the handler may send again or close the session,
    // which would otherwise answer it twice.
    auto handler = std::move(found->second);
    pending_.erase(found);
    if (handler) handler(std::move(answer->result));
    return;
  }
  const auto& event = std::get<IncomingEvent>(incoming);
  const auto found = events_->by_method.find(event.method);
  if (found == events_->by_method.end()) return;
  // The ids as they are now: a handler may subscribe or unsubscribe others (or itself).
  std::vector<std::uint64_t> ids;
  for (const auto& [id, handler] : found->second) ids.push_back(id);
  const auto handlers = events_;  // kept while handlers run, even if one ends the session
  for (const auto id : ids) {
    // Looked up afresh each round: if handler 4 runs first and unsubscribes 5, 5 is skipped, while
    // one added meanwhile waits for the next event.
    const auto method = handlers->by_method.find(event.method);
    if (method == handlers->by_method.end()) return;
    const auto entry = method->second.find(id);
    if (entry == method->second.end() || !entry->second) continue;
    const auto handler = entry->second;  // a copy: it may unsubscribe itself
    handler(event);
    if (closed_) return;
  }
}

void DevToolsSession::end_of_stream(const std::string& reason) {
  if (!closed_ && framer_.holds_partial()) {
    return close(reason + " (in the middle of a message)");
  }
  close(reason);
}

void DevToolsSession::close(const std::string& reason) {
  if (closed_) return;
  // Set first, so a nested close returns at once and a send from a handler below is refused.
  closed_ = true;
  log::debug("DevTools connection closed: " + reason);
  if (auto ended = std::exchange(ended_, nullptr)) ended();
  // Moved to a local map, so handlers cannot change what the loop is walking.
  auto pending = std::exchange(pending_, {});
  for (auto& [id, handler] : pending) {
    if (handler) handler(std::unexpected(CommandError{CommandError::Kind::kClosed, 0, reason}));
  }
  // Runs last, after the waiting commands have heard of their failure.
  if (auto handler = std::exchange(on_closed_, nullptr)) handler(reason);
}

}  // namespace velmo::shell::chromium
