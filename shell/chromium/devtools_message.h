// The DevTools protocol's messages as values: a command we send, and what the browser sends
// back (an answer to a command, or an event). Incoming text is checked for the protocol's shape
// before anything of it is used.
#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

namespace velmo::shell::chromium {

// A command that did not succeed: the browser answered with an error, or the pipe closed before
// the answer came.
struct CommandError {
  enum class Kind { kAnswered, kClosed };
  Kind kind = Kind::kAnswered;
  std::int64_t code = 0;  // the protocol's error code (kAnswered only)
  std::string message;
};

using CommandResult = std::expected<nlohmann::json, CommandError>;

struct IncomingAnswer {
  std::uint64_t id = 0;
  CommandResult result;
  std::string session_id;  // empty: the browser's own session
};

struct IncomingEvent {
  std::string method;
  nlohmann::json params;  // always an object
  std::string session_id;
};

using Incoming = std::variant<IncomingAnswer, IncomingEvent>;

// One message's text (without its NUL). The error says what was wrong with it.
std::expected<Incoming, std::string> parse_incoming(std::string_view text);

// A command's JSON text. `params` must be an object; `session_id` empty sends it to the
// browser itself. Text that is not valid UTF-8 is replaced, never thrown over.
std::string command_text(std::uint64_t id, std::string_view method, const nlohmann::json& params,
                         std::string_view session_id);

}  // namespace velmo::shell::chromium
