#include "shell/bridge/bridge_request.h"

#include "support/json/read_json.h"
#include "support/url/percent_encode.h"

namespace velmo::shell {
namespace {

Refusal refused(unsigned status, std::string text) { return Refusal{status, std::move(text)}; }

}  // namespace

std::expected<CallHead, Refusal> parse_request_head(const RequestHead& head) {
  if (head.method != "POST") return std::unexpected(refused(405, "command calls must be POST"));
  // The engine sets Origin for the calling frame; a page cannot. Without one (or with the
  // opaque "null" of a sandboxed frame) nobody can say who is calling.
  if (head.origin.empty() || head.origin == "null") {
    return std::unexpected(refused(403, "command call without an origin refused"));
  }
  std::string_view path = head.path;
  const auto separator = path.starts_with('/') ? path.find('/', 1) : std::string_view::npos;
  if (separator == std::string_view::npos) {
    return std::unexpected(refused(400, "command call without a key and a command refused"));
  }
  // Split before decoding: an encoded "/" belongs to the key or the identifier.
  CallHead call{
      .key = url::detail::percent_decode(path.substr(1, separator - 1)),
      .identifier = url::detail::percent_decode(path.substr(separator + 1)),
      .origin = std::string(head.origin),
  };
  if (call.identifier.empty()) {
    return std::unexpected(refused(400, "command call without a command refused"));
  }
  return call;
}

std::optional<Refusal> check_argument_size(std::string_view identifier, std::size_t size) {
  if (size <= kMaxArgumentBytes) return std::nullopt;
  return refused(413, "Command " + std::string(identifier) + ": arguments larger than " +
                          std::to_string(kMaxArgumentBytes / 1024 / 1024) + " MiB are refused");
}

std::expected<CallArguments, Refusal> parse_call_arguments(std::string_view identifier,
                                                           std::string_view body) {
  if (auto too_large = check_argument_size(identifier, body.size())) {
    return std::unexpected(std::move(*too_large));
  }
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
