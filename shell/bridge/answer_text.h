// The JSON text of a command's answer, as it travels back to the page.
#pragma once

#include <string>

#include "command/command_group.h"

namespace velmo::shell {

// Never throws: text that is not valid UTF-8 (a file name read from disk, an environment
// variable) is sent with U+FFFD in place of each bad byte instead of failing the call.
std::string answer_text(const Json& value);

}  // namespace velmo::shell
