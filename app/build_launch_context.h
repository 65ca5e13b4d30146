// Assembles the LaunchContext from compiled-in data.
#pragma once

#include <expected>
#include <string>

#include "shell/launch_context.h"

namespace velmo::app {

using shell::LaunchContext;

// Reads no file and no setting. Fails only if a compiled-in constant does not parse or a
// compiled-in pattern does not compile.
std::expected<LaunchContext, std::string> build_launch_context();

}  // namespace velmo::app
