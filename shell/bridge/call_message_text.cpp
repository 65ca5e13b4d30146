#include "shell/bridge/call_message_text.h"

#include "support/json/read_json.h"

namespace velmo::shell {
namespace {

std::unexpected<Refusal> malformed() {
  return std::unexpected(Refusal{400, "malformed command call refused"});
}

}  // namespace

std::expected<CallMessageText, Refusal> split_call_message(std::string_view text) {
  const std::size_t line_end = text.find('\n');
  if (line_end == std::string_view::npos) return malformed();
  return CallMessageText{text.substr(0, line_end), text.substr(line_end + 1)};
}

std::expected<CallMessageHead, Refusal> read_call_message_head(std::string_view head) {
  // One level: the array. The reader also refuses a raw NUL, after which a plain parse would
  // ignore the rest of the head.
  const auto read = json::read_json(head, {.max_depth = 1});
  if (!read) return malformed();
  const Json& parts = read->value;
  if (!parts.is_array() || parts.size() != 3) return malformed();
  for (const auto& part : parts) {
    if (!part.is_string()) return malformed();
  }
  return CallMessageHead{
      .key = parts[0].get<std::string>(),
      .identifier = parts[1].get<std::string>(),
      .origin = parts[2].get<std::string>(),
  };
}

}  // namespace velmo::shell
