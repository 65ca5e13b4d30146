// The protocol's bookkeeping over a byte stream, with no I/O of its own: commands get request
// ids and their answers are matched back to them, events go to the handler of their method, and
// the end of the connection is reported once. What is to be written is handed to `write`; the
// bytes read are given to `receive`. The main-loop side is DevToolsPipe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "shell/chromium/devtools_message.h"
#include "shell/chromium/message_framing.h"

namespace velmo::shell::chromium {

using AnswerHandler = std::function<void(CommandResult)>;
using EventHandler = std::function<void(const IncomingEvent&)>;
using ClosedHandler = std::function<void(const std::string& reason)>;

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

  // The handler for every event named `method` (one per name; a new one replaces it).
  void on_event(std::string method, EventHandler handler);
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
  std::unordered_map<std::string, EventHandler> events_;
  ClosedHandler on_closed_;
  bool closed_ = false;
};

}  // namespace velmo::shell::chromium
