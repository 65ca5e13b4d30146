#include "shell/gtk/call_message.h"

#include <nlohmann/json.hpp>

namespace velmo::shell::gtk {
namespace {

std::unexpected<Refusal> malformed() {
  return std::unexpected(Refusal{400, "malformed command call refused"});
}

}  // namespace

std::expected<CallMessage, Refusal> CallMessage::read(JSCValue* message) {
  if (!message || !jsc_value_is_string(message)) return malformed();
  GBytesPtr bytes(jsc_value_to_string_as_bytes(message));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  const std::string_view text(data, size);
  const std::size_t line_end = text.find('\n');
  if (line_end == std::string_view::npos) return malformed();
  return CallMessage(std::move(bytes), text.substr(0, line_end), text.substr(line_end + 1));
}

std::expected<CallMessageHead, Refusal> CallMessage::head() const {
  const auto head = nlohmann::json::parse(head_, nullptr, /*allow_exceptions=*/false);
  if (!head.is_array() || head.size() != 3) return malformed();
  for (const auto& part : head) {
    if (!part.is_string()) return malformed();
  }
  return CallMessageHead{
      .key = head[0].get<std::string>(),
      .identifier = head[1].get<std::string>(),
      .origin = head[2].get<std::string>(),
  };
}

std::expected<std::string, Refusal> CallMessage::arguments(std::string_view identifier) const {
  if (auto refusal = check_argument_size(identifier, args_.size())) {
    return std::unexpected(std::move(*refusal));
  }
  return std::string(args_);
}

}  // namespace velmo::shell::gtk
