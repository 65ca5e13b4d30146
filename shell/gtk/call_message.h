// A command call as the bridge's transport script posts it: an object of four strings (key,
// cmd, origin, args), read out of the engine's script value. The head is read first; the
// arguments are copied out only for a call that has passed its checks.
#pragma once

#include <jsc/jsc.h>

#include <expected>
#include <string>
#include <string_view>

#include "shell/bridge/bridge_request.h"

namespace velmo::shell::gtk {

struct CallMessageHead {
  std::string key;
  std::string identifier;
  std::string origin;
};

std::expected<CallMessageHead, Refusal> read_call_head(JSCValue* message);

// The arguments' JSON text, at most kMaxArgumentBytes of UTF-8; a larger one is refused with
// the same text as anywhere else.
std::expected<std::string, Refusal> read_call_arguments(JSCValue* message,
                                                        std::string_view identifier);

}  // namespace velmo::shell::gtk
