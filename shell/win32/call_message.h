// A command call as the page's transport posts it on Windows: one web message holding
// {"id", "cmd", "args", "key"}, with the arguments as JSON text. Read on the window's thread,
// so its size is checked before it is read and its depth while it is read; a call refused
// for its size or depth is still answered when its id can be told.
#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "shell/bridge/bridge_request.h"

namespace velmo::shell::win32 {

// Arguments at their limit, each character escaped once in the message, and the rest.
inline constexpr std::size_t kMaxCallMessageChars = 2 * kMaxArgumentBytes + 4096;

struct CallMessage {
  nlohmann::json id;
  std::string key;
  std::string identifier;
  std::string args;
};

struct CallMessageRefusal {
  std::optional<nlohmann::json> id;  // the call's id, when the message starts as the page's do
  std::string text;                  // the error the page gets
};

// Nothing to answer (no id): the message is not a call of the shell's transport.
std::expected<CallMessage, CallMessageRefusal> read_call_message(std::wstring_view message);

}  // namespace velmo::shell::win32
