// What the browser writes on the DevTools pipe: any bytes, cut into reads at places the first
// byte chooses, joined into messages by the framer (with a small bound, so the bound is met) and
// each message read as an answer or an event. The framer gives the same messages however the
// stream is cut, never one past its bound or holding a NUL, the messages and their NULs are the
// stream's start exactly, and once it refuses the stream it refuses every later read. A message
// read is of the protocol's shape; a command written from any method and session is JSON that
// reads back with them.
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "shell/chromium/devtools_message.h"
#include "shell/chromium/message_framing.h"

namespace {

using namespace velmo::shell::chromium;
using velmo::fuzz::require;

constexpr std::size_t kSmallBound = 64;

struct Framed {
  std::vector<std::string> messages;
  bool refused = false;
};

// The stream fed in reads of `step` bytes (all of it at once when 0).
Framed frame(std::string_view stream, std::size_t step) {
  MessageFramer framer(kSmallBound);
  Framed framed;
  while (!stream.empty()) {
    const auto read = step == 0 ? stream : stream.substr(0, step);
    stream.remove_prefix(read.size());
    auto messages = framer.feed(read);
    if (!messages) {
      framed.refused = true;
      require(!framer.feed("{}").has_value() && !framer.feed(std::string_view("\0", 1)),
              "a refused stream stays refused");
      return framed;
    }
    for (auto& message : *messages) framed.messages.push_back(std::move(message));
  }
  return framed;
}

void check_framing(std::string_view stream, std::size_t step) {
  const auto whole = frame(stream, 0);
  const auto cut = frame(stream, step);
  require(whole.refused == cut.refused, "the stream is refused however it is cut");
  // A refused read gives none of its messages, so only a stream taken whole is compared.
  if (!whole.refused) {
    require(whole.messages == cut.messages, "the messages are the same however the stream is cut");
  }
  std::string joined;
  for (const auto& message : cut.messages) {
    require(message.size() <= kSmallBound, "no message is past the bound");
    require(message.find('\0') == std::string::npos, "no message holds a NUL");
    joined += frame_message(message);
  }
  require(stream.starts_with(joined), "the messages and their NULs are the stream's start");
  // Refused exactly when a message (ended or not) grows past the bound.
  std::size_t longest = 0;
  std::size_t current = 0;
  for (const char byte : stream) {
    current = byte == '\0' ? 0 : current + 1;
    longest = std::max(longest, current);
  }
  require(cut.refused == (longest > kSmallBound), "refused exactly when a message is too big");
}

void check_incoming(std::string_view text) {
  const auto incoming = parse_incoming(text);
  if (!incoming) {
    require(!incoming.error().empty(), "a refusal says why");
    return;
  }
  const auto parsed = nlohmann::json::parse(text, nullptr, false);
  require(parsed.is_object(), "only a JSON object is read");
  if (const auto* answer = std::get_if<IncomingAnswer>(&*incoming)) {
    require(parsed.at("id").is_number_unsigned() && parsed.at("id") == answer->id,
            "an answer's id is the message's unsigned id");
    require(!answer->result || answer->result->is_object(), "a result is an object");
    require(answer->result.has_value() == parsed.contains("result"),
            "a result exactly when the message has one");
    return;
  }
  const auto& event = std::get<IncomingEvent>(*incoming);
  require(!event.method.empty() && parsed.at("method") == event.method,
          "an event's method is the message's, not empty");
  require(event.params.is_object(), "an event's params are an object");
  require(!parsed.contains("id"), "an event has no id");
}

bool valid_utf8(std::string_view text) {
  try {
    (void)nlohmann::json(std::string(text)).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

void check_command(std::string_view method, std::string_view session, std::uint64_t id) {
  const auto text = command_text(id, method, nlohmann::json::object(), session);
  const auto parsed = nlohmann::json::parse(text, nullptr, false);
  require(parsed.is_object(), "a command is a JSON object");
  require(parsed.at("id") == id, "a command keeps its id");
  require(parsed.at("params").is_object(), "a command's params are an object");
  require(parsed.contains("sessionId") == !session.empty(),
          "a session is named exactly when one is given");
  if (valid_utf8(method)) {
    require(parsed.at("method") == method, "a method of valid UTF-8 comes back unchanged");
  }
  if (valid_utf8(session) && !session.empty()) {
    require(parsed.at("sessionId") == session, "a session of valid UTF-8 comes back unchanged");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::size_t step = data[0] % 17;
  const auto stream = velmo::fuzz::as_text(data + 1, size - 1);
  check_framing(stream, step);

  // Each message the default bound lets through, read as the session reads it.
  MessageFramer framer;
  if (auto messages = framer.feed(stream)) {
    for (const auto& message : *messages) check_incoming(message);
  }
  check_incoming(stream);

  std::string_view rest = stream;
  const auto method = velmo::fuzz::next_line(rest);
  const auto session = velmo::fuzz::next_line(rest);
  check_command(method, session, size);
  return 0;
}
