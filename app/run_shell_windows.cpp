/*
 * Passes the settings and context straight to the shell, with no engine to choose first.
 */
#include <utility>

#include "app/run_shell.h"

namespace velmo::app {

std::expected<int, shell::RunFailure> run_shell(shell::AssemblySettings settings,
                                                shell::LaunchContext context) {
  return shell::run(std::move(settings), std::move(context));
}

}  // namespace velmo::app
