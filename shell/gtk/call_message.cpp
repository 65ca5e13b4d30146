#include "shell/gtk/call_message.h"

namespace velmo::shell::gtk {

std::expected<CallMessage, Refusal> CallMessage::read(JSCValue* message) {
  if (!message || !jsc_value_is_string(message)) {
    return std::unexpected(Refusal{400, "malformed command call refused"});
  }
  GBytesPtr bytes(jsc_value_to_string_as_bytes(message));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  const auto text = split_call_message(std::string_view(data, size));
  if (!text) return std::unexpected(text.error());
  return CallMessage(std::move(bytes), text->head, text->arguments);
}

std::expected<std::string, Refusal> CallMessage::arguments(std::string_view identifier) const {
  if (auto refusal = check_argument_size(identifier, args_.size())) {
    return std::unexpected(std::move(*refusal));
  }
  return std::string(args_);
}

}  // namespace velmo::shell::gtk
