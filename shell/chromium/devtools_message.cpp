/*
 * Checks the shape of one JSON message and turns it into an answer or an event, and builds the
 * text of outgoing commands. The session is read first; then an id marks an answer, and a message
 * without one must name a method to count as an event. A malformed message comes back as an error
 * string, and no state is kept between calls.
 */
#include "shell/chromium/devtools_message.h"

#include <limits>

namespace velmo::shell::chromium {
namespace {

using nlohmann::json;

std::expected<std::string, std::string> optional_session(const json& message) {
  const auto found = message.find("sessionId");
  if (found == message.end()) return std::string();
  if (!found->is_string()) return std::unexpected("sessionId is not a string");
  return found->get<std::string>();
}

// The caller must have seen an id already, since at() throws when the key is missing.
std::expected<Incoming, std::string> parse_answer(const json& message, std::string session) {
  const auto& id = message.at("id");
  // Values such as -1, 1.5 or "7" stop here, before get() could convert them.
  if (!id.is_number_unsigned()) return std::unexpected("the answer's id is not a positive integer");
  IncomingAnswer answer{id.get<std::uint64_t>(), {}, std::move(session)};
  const auto result = message.find("result");
  const auto error = message.find("error");
  // The two tests are equal when both keys are absent or both present. Past this check exactly one
  // exists, so the error branch can dereference without testing.
  if ((result == message.end()) == (error == message.end())) {
    return std::unexpected("the answer has neither or both of result and error");
  }
  if (result != message.end()) {
    if (!result->is_object()) return std::unexpected("the answer's result is not an object");
    answer.result = *result;
    return answer;
  }
  if (!error->is_object()) return std::unexpected("the answer's error is not an object");
  const auto code = error->find("code");
  const auto text = error->find("message");
  if (code == error->end() || !code->is_number_integer() || text == error->end() ||
      !text->is_string()) {
    return std::unexpected("the answer's error lacks an integer code or a message");
  }
  // A well-formed error is still a successful parse: it sits inside the answer, so only that
  // command fails and not the connection.
  answer.result = std::unexpected(CommandError{
      CommandError::Kind::kAnswered, code->get<std::int64_t>(), text->get<std::string>()});
  return answer;
}

}  // namespace

std::expected<Incoming, std::string> parse_incoming(std::string_view text) {
  auto message = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) return std::unexpected("not JSON text");
  if (!message.is_object()) return std::unexpected("not a JSON object");
  auto session = optional_session(message);
  if (!session) return std::unexpected(session.error());
  if (message.contains("id")) return parse_answer(message, std::move(*session));
  const auto method = message.find("method");
  if (method == message.end() || !method->is_string() ||
      method->get_ref<const std::string&>().empty()) {
    return std::unexpected("neither an answer nor an event");
  }
  // Params start as an empty object, so an event sent without them still keeps the header's
  // promise.
  IncomingEvent event{method->get<std::string>(), json::object(), std::move(*session)};
  if (const auto params = message.find("params"); params != message.end()) {
    if (!params->is_object()) return std::unexpected("the event's params are not an object");
    event.params = std::move(*params);
  }
  return event;
}

std::string command_text(std::uint64_t id, std::string_view method, const json& params,
                         std::string_view session_id) {
  json command = {
      {"id", id}, {"method", method}, {"params", params.is_object() ? params : json::object()}};
  if (!session_id.empty()) command["sessionId"] = session_id;
  // An indent of -1 keeps the text on one line, and dump escapes control characters, so no raw NUL
  // byte appears inside a message.
  return command.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace velmo::shell::chromium
