// The protocol's bookkeeping over a byte stream, with no I/O of its own: commands get request
// ids and their answers are matched back to them, events go to the handler of their method, and
// the end of the connection is reported once. What is to be written is handed to `write`; the
// bytes read are given to `receive`. The main-loop side is DevToolsPipe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "shell/chromium/devtools_message.h"
#include "shell/chromium/message_framing.h"

namespace velmo::shell::chromium {

using AnswerHandler = std::function<void(CommandResult)>;
using EventHandler = std::function<void(const IncomingEvent&)>;
using ClosedHandler = std::function<void(const std::string& reason)>;

// The handlers of events, by method; shared with the subscriptions, which may outlive the
// session (and then have nothing left to remove).
struct EventHandlers {
  std::uint64_t next_id = 1;
  std::unordered_map<std::string, std::map<std::uint64_t, EventHandler>> by_method;
};

// A handler's registration: the handler is removed when this goes, so a handler that holds its
// owner never runs after the owner has gone.
class [[nodiscard]] EventSubscription {
 public:
  EventSubscription() = default;
  EventSubscription(std::weak_ptr<EventHandlers> handlers, std::string method, std::uint64_t id)
      : handlers_(std::move(handlers)), method_(std::move(method)), id_(id) {}
  EventSubscription(EventSubscription&& other) noexcept { *this = std::move(other); }
  EventSubscription& operator=(EventSubscription&& other) noexcept;
  ~EventSubscription() { reset(); }
  void reset();

 private:
  std::weak_ptr<EventHandlers> handlers_;
  std::string method_;
  std::uint64_t id_ = 0;
};

class DevToolsSession {
 public:
  using Writer = std::function<void(std::string bytes)>;

  // `ended` runs first when the connection ends, whoever ends it: the transport lets go of its
  // descriptors there.
  explicit DevToolsSession(Writer write, std::size_t max_message = kDefaultMaxMessage,
                           std::function<void()> ended = nullptr);
  DevToolsSession(const DevToolsSession&) = delete;
  DevToolsSession& operator=(const DevToolsSession&) = delete;

  // Sends `method` with `params` (an object) to the browser, or to the target attached as
  // `session_id`. `on_answer` runs once: with the result, the browser's error, or kClosed when
  // the connection ends first (at once, when it has ended already). Returns the request id.
  std::uint64_t send(std::string_view method, nlohmann::json params, AnswerHandler on_answer,
                     std::string_view session_id = {});

  // Runs `handler` for every event named `method` while the subscription is kept. Several
  // handlers of one method run in the order they subscribed.
  EventSubscription on_event(std::string method, EventHandler handler);
  // Runs once, when the connection ends for whatever reason.
  void on_closed(ClosedHandler handler) { on_closed_ = std::move(handler); }

  // Bytes read from the browser. A message past the size bound, text that is not a protocol
  // message, or an answer to no command we sent ends the connection: after that the stream
  // cannot be trusted.
  void receive(std::string_view bytes);
  // The end of the stream (the browser closed its end, or reading failed).
  void end_of_stream(const std::string& reason);

  // Ends the connection: every command still waiting is answered kClosed, then the closed
  // handler runs. Only the first call does anything.
  void close(const std::string& reason);
  bool closed() const { return closed_; }
  std::size_t waiting() const { return pending_.size(); }

 private:
  void deliver(Incoming incoming);

  Writer write_;
  std::function<void()> ended_;
  MessageFramer framer_;
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, AnswerHandler> pending_;
  std::shared_ptr<EventHandlers> events_ = std::make_shared<EventHandlers>();
  ClosedHandler on_closed_;
  bool closed_ = false;
};

}  // namespace velmo::shell::chromium
