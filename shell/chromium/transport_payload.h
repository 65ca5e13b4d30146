// The text the bridge's transport (scripts/bridge_transport.js) hands the binding: the call's
// number in its world, the invocation key and the command identifier, one line each, then the
// arguments' JSON text. Pure, so it is checked with tables of cases.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "shell/bridge/bridge_request.h"

namespace velmo::shell::chromium {

// The call's number, the key and the command (the transport bounds them to 64 and 256 UTF-16
// units, at most three bytes each) and their line feeds.
inline constexpr std::size_t kMaxPayloadHeadBytes = 1024;
// The whole payload, checked before any of it is read.
inline constexpr std::size_t kMaxPayloadBytes = kMaxPayloadHeadBytes + kMaxArgumentBytes;
// The transport's numbers are JavaScript numbers: whole and exact up to 2^53 - 1.
inline constexpr std::uint64_t kMaxCallNumber = (std::uint64_t{1} << 53) - 1;

struct TransportCall {
  std::uint64_t number = 0;  // answered with it
  std::string_view key;
  std::string_view identifier;
  std::string_view args;  // the arguments' text, unread
};

// The payload's parts, views into `payload`; an error for a payload past kMaxPayloadBytes, a
// head past kMaxPayloadHeadBytes or without its three lines, or a number that is not a decimal
// from 1 to kMaxCallNumber.
std::expected<TransportCall, std::string> read_transport_payload(std::string_view payload);

}  // namespace velmo::shell::chromium
