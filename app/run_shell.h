// The shell of this platform, run: on Windows the one backend; on Linux the engine this start
// chooses (app/engine_start.h), named in one log line.
#pragma once

#include <expected>

#include "shell/shell.h"

namespace velmo::app {

std::expected<int, shell::RunFailure> run_shell(shell::AssemblySettings settings,
                                                shell::LaunchContext context);

}  // namespace velmo::app
