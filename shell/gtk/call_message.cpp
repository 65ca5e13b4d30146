#include "shell/gtk/call_message.h"

#include "shell/gtk/gobject_ptr.h"

namespace velmo::shell::gtk {
namespace {

std::unexpected<Refusal> malformed() {
  return std::unexpected(Refusal{400, "malformed command call refused"});
}

// The named property when it is a string; its bytes as UTF-8 (JavaScript strings may hold NUL).
std::expected<GBytesPtr, Refusal> string_property(JSCValue* message, const char* name) {
  const auto value = adopt(jsc_value_object_get_property(message, name));
  if (!value || !jsc_value_is_string(value.get())) return malformed();
  return GBytesPtr(jsc_value_to_string_as_bytes(value.get()));
}

std::string_view view_of(const GBytesPtr& bytes) {
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  return {data, size};
}

}  // namespace

std::expected<CallMessageHead, Refusal> read_call_head(JSCValue* message) {
  if (!message || !jsc_value_is_object(message)) return malformed();
  auto key = string_property(message, "key");
  auto identifier = string_property(message, "cmd");
  auto origin = string_property(message, "origin");
  if (!key || !identifier || !origin) return malformed();
  return CallMessageHead{
      .key = std::string(view_of(*key)),
      .identifier = std::string(view_of(*identifier)),
      .origin = std::string(view_of(*origin)),
  };
}

std::expected<std::string, Refusal> read_call_arguments(JSCValue* message,
                                                        std::string_view identifier) {
  if (!message || !jsc_value_is_object(message)) return malformed();
  auto args = string_property(message, "args");
  if (!args) return std::unexpected(std::move(args.error()));
  const std::string_view text = view_of(*args);
  if (auto refusal = check_argument_size(identifier, text.size())) {
    return std::unexpected(std::move(*refusal));
  }
  return std::string(text);
}

}  // namespace velmo::shell::gtk
