/*
 * Screens a command call in stages, each giving either a value or a Refusal with a status and a
 * text. The head is checked for an origin and a command; the arguments are measured before they
 * are parsed. No state is kept between the stages, and the head's views are copied into owned
 * strings, so a CallHead outlives the buffers it was read from.
 */
#include "shell/bridge/bridge_request.h"

#include "support/json/read_json.h"

namespace velmo::shell {
namespace {

Refusal refused(unsigned status, std::string text) { return Refusal{status, std::move(text)}; }

}  // namespace

std::expected<CallHead, Refusal> parse_message_head(const MessageHead& head) {
  // Without an origin (or with the opaque "null" of a sandboxed frame) nobody can say who is
  // calling.
  if (head.origin.empty() || head.origin == "null") {
    return std::unexpected(refused(403, "command call without an origin refused"));
  }
  if (head.identifier.empty()) {
    return std::unexpected(refused(400, "command call without a command refused"));
  }
  return CallHead{
      .key = std::string(head.key),
      .identifier = std::string(head.identifier),
      .origin = std::string(head.origin),
  };
}

std::optional<Refusal> check_argument_size(std::string_view identifier, std::size_t size) {
  // The bound is inclusive: 1048576 bytes pass, 1048577 are refused as larger than 1 MiB.
  if (size <= kMaxArgumentBytes) return std::nullopt;
  return refused(413, "Command " + std::string(identifier) + ": arguments larger than " +
                          std::to_string(kMaxArgumentBytes / 1024 / 1024) + " MiB are refused");
}

std::expected<CallArguments, Refusal> parse_call_arguments(std::string_view identifier,
                                                           std::string_view body) {
  // Measures the whole body again, so the bound also holds for a caller that did not ask while the
  // bytes arrived.
  if (auto too_large = check_argument_size(identifier, body.size())) {
    return std::unexpected(std::move(*too_large));
  }
  // Empty text is not valid JSON, so it has to be handled before the reader sees it.
  if (body.empty()) return CallArguments{Json::object(), std::nullopt};
  auto read = json::read_json(body, {.max_depth = kMaxArgumentDepth});
  if (!read) {
    const bool too_deep = read.error().failure == json::ReadFailure::kTooDeep;
    return std::unexpected(
        refused(400, "Command " + std::string(identifier) +
                         (too_deep ? ": arguments nested deeper than " +
                                         std::to_string(kMaxArgumentDepth) + " levels are refused"
                                   : ": arguments are not valid JSON")));
  }
  return CallArguments{std::move(read->value), std::move(read->duplicate_key)};
}

}  // namespace velmo::shell
