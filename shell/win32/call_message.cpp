#include "shell/win32/call_message.h"

#include "shell/win32/wide_text.h"
#include "support/json/read_json.h"

namespace velmo::shell::win32 {
namespace {

constexpr std::wstring_view kIdPrefix = L"{\"id\":";
constexpr std::size_t kMaxIdDigits = 15;  // exact in a double, as the page counts
// The envelope is one flat object; its arguments are a string inside it.
constexpr std::size_t kEnvelopeDepth = 1;

// The id of a message that starts as the page's transport writes one, without reading the rest.
std::optional<nlohmann::json> leading_id(std::wstring_view message) {
  if (!message.starts_with(kIdPrefix)) return std::nullopt;
  std::uint64_t id = 0;
  std::size_t digits = 0;
  for (wchar_t c : message.substr(kIdPrefix.size())) {
    if (c < L'0' || c > L'9') break;
    if (++digits > kMaxIdDigits) return std::nullopt;
    id = id * 10 + static_cast<std::uint64_t>(c - L'0');
  }
  const std::size_t end = kIdPrefix.size() + digits;
  if (digits == 0 || end >= message.size() || (message[end] != L',' && message[end] != L'}')) {
    return std::nullopt;
  }
  return nlohmann::json(id);
}

std::unexpected<CallMessageRefusal> refused(std::wstring_view message, std::string text) {
  return std::unexpected(CallMessageRefusal{leading_id(message), std::move(text)});
}

}  // namespace

std::expected<CallMessage, CallMessageRefusal> read_call_message(std::wstring_view message) {
  if (message.size() > kMaxCallMessageChars) {
    return refused(message, "oversized command call refused");
  }
  auto read = json::read_json(to_utf8(message), {.max_depth = kEnvelopeDepth});
  if (!read) return refused(message, "malformed command call refused");
  const nlohmann::json& call = read->value;
  const auto text = [&call](const char* name) -> const std::string* {
    const auto found = call.find(name);
    return found != call.end() && found->is_string() ? found->get_ptr<const std::string*>()
                                                     : nullptr;
  };
  if (!call.is_object() || !call.contains("id") || !text("key") || !text("cmd") || !text("args")) {
    // Not the transport's own message: nobody to answer.
    return std::unexpected(CallMessageRefusal{});
  }
  return CallMessage{
      .id = call.at("id"), .key = *text("key"), .identifier = *text("cmd"), .args = *text("args")};
}

}  // namespace velmo::shell::win32
