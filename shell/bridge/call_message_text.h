// A command call as the Linux transport script posts it: one string, made of the JSON array
// [key, cmd, origin] written by the transport's own JSON.stringify, a line feed, and the
// arguments' JSON text. JSON.stringify never writes a raw line feed, so the first one ends the
// head whatever the page put into the key, the command or the arguments. Pure text handling,
// apart from the engine's string values, so it is checked with tables of cases and fuzzed.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "shell/bridge/bridge_request.h"

namespace velmo::shell {

struct CallMessageText {
  std::string_view head;       // up to the first line feed
  std::string_view arguments;  // everything after it
};

// Splits at the first line feed; a message without one is refused.
std::expected<CallMessageText, Refusal> split_call_message(std::string_view text);

struct CallMessageHead {
  std::string key;
  std::string identifier;
  std::string origin;
  bool operator==(const CallMessageHead&) const = default;
};

// The head's three strings: anything but one JSON array of exactly three strings, spanning the
// whole head, is refused.
std::expected<CallMessageHead, Refusal> read_call_message_head(std::string_view head);

}  // namespace velmo::shell
