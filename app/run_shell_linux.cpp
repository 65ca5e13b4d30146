/*
 * Chooses the engine for this start and moves the settings and context into the matching backend.
 * Two environment overrides feed the choice: one goes into the search for a Chromium executable,
 * the other into the engine selection.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include "app/engine_start.h"
#include "app/run_shell.h"
#include "shell/chromium/browser_process.h"
#include "shell/chromium/chromium_shell.h"
#include "shell/gtk/log_sink.h"
#include "support/log/log.h"

namespace velmo::app {
namespace {

// Keeps unset apart from empty: an unset variable gives nullopt, an empty one an empty string. The
// text is copied out of the environment.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

std::expected<int, shell::RunFailure> run_shell(shell::AssemblySettings settings,
                                                shell::LaunchContext context) {
  // Both backends log through GLib; the choice's line goes there too.
  shell::gtk::install_log_sink();
  const bool chromium_installed =
      shell::chromium::locate_chromium(variable(shell::chromium::kChromiumOverride)).has_value();
  const auto choice = start_engine(variable(shell::kEngineOverride), chromium_installed);
  // A problem is only a warning; the start goes on with the engine that was chosen.
  if (choice.problem) log::warning(*choice.problem);
  log::info(engine_log_line(choice));
  if (choice.engine == shell::Engine::kChromium) {
    return shell::chromium::run(std::move(settings), std::move(context));
  }
  return shell::run(std::move(settings), std::move(context));
}

}  // namespace velmo::app
