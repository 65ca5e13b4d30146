/*
 * Splits a call's text into three head lines and the remaining arguments without copying, so the
 * views last only as long as the payload's text.
 */
#include "shell/chromium/transport_payload.h"

#include <charconv>

namespace velmo::shell::chromium {

std::expected<TransportCall, std::string> read_transport_payload(std::string_view payload) {
  if (payload.size() > kMaxPayloadBytes) return std::unexpected("an oversized call");
  const auto head = payload.substr(0, kMaxPayloadHeadBytes);
  std::string_view lines[3];
  std::size_t start = 0;
  for (auto& line : lines) {
    const auto end = head.find('\n', start);
    if (end == std::string_view::npos) return std::unexpected("a call without its head");
    line = payload.substr(start, end - start);
    start = end + 1;
  }
  // With no text after the third line feed, args is empty and the call still passes here.
  TransportCall call{0, lines[1], lines[2], payload.substr(start)};
  const auto number = lines[0];
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), call.number);
  // from_chars can stop early and accepts leading zeros, hence the extra tests: "7" passes, while
  // "", "0", "07" and "7a" are refused.
  if (number.empty() || number.front() == '0' || error != std::errc() ||
      end != number.data() + number.size() || call.number > kMaxCallNumber) {
    return std::unexpected("a call without a valid number");
  }
  return call;
}

}  // namespace velmo::shell::chromium
