// Turning a command call, as a transport receives it, into a call or a refusal. Pure: no
// engine, no table, no threads, so it is checked with tables of cases and fuzzed.
//
// A call is a message of the shell's own transport script: the invocation key, the command
// identifier, the serialized origin of the calling document, and the arguments (JSON text).
// Everything but the arguments is looked at first, so a call that will be refused or dropped
// is never read.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "command/command_group.h"

namespace velmo::shell {

inline constexpr std::size_t kMaxArgumentBytes = 1024 * 1024;
inline constexpr std::size_t kMaxArgumentDepth = 128;

// What the page gets instead of an answer: an HTTP status and the call's error text.
struct Refusal {
  unsigned status = 400;
  std::string text;
  bool operator==(const Refusal&) const = default;
};

struct MessageHead {
  std::string_view key;
  std::string_view identifier;
  std::string_view origin;  // the calling document's origin; "null" when it is opaque
};

struct CallHead {
  std::string key;
  std::string identifier;
  std::string origin;
  bool operator==(const CallHead&) const = default;
};

// Origin and identifier. The refusal texts name no key.
std::expected<CallHead, Refusal> parse_message_head(const MessageHead& head);

// Whether a body of `size` bytes may be read for the call `identifier`; the transport asks as
// the bytes arrive and stops reading at the first refusal.
std::optional<Refusal> check_argument_size(std::string_view identifier, std::size_t size);

struct CallArguments {
  Json value;  // an empty body stands for {}
  std::optional<std::string> duplicate_key;
};

// Reads the body once: bounded in size and nesting depth.
std::expected<CallArguments, Refusal> parse_call_arguments(std::string_view identifier,
                                                           std::string_view body);

}  // namespace velmo::shell
