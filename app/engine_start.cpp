/*
 * Narrows the shell's own engine choice: its result stands when it was forced or the override
 * names Chromium, and is otherwise replaced by WebKitGTK with a new reason. The log line is then
 * built from whichever choice came out.
 */
#include "app/engine_start.h"

namespace velmo::app {

shell::EngineChoice start_engine(const std::optional<std::string>& override_value,
                                 bool chromium_installed) {
  // WebKitGTK's WebRTC is not asked about: without the override the answer would not change
  // what runs.
  auto choice = shell::choose_engine({.override_value = override_value,
                                      .webkit_has_webrtc = false,
                                      .chromium_installed = chromium_installed});
  // An unset override compares unequal to the name, so it counts as not asking.
  const bool asked_for_chromium = override_value == shell::engine_name(shell::Engine::kChromium);
  if (choice.forced || asked_for_chromium) return choice;
  std::string reason = "the default; chromium runs only when " +
                       std::string(shell::kEngineOverride) + "=" +
                       std::string(shell::engine_name(shell::Engine::kChromium)) + " is set";
  // The problem goes into the reason and also stays in the returned choice, so the caller can
  // still warn about it.
  if (choice.problem) reason += "; ignored " + *choice.problem;
  return {shell::Engine::kWebKitGtk, false, std::move(reason), choice.problem};
}

std::string engine_log_line(const shell::EngineChoice& choice) {
  return "engine: " + std::string(shell::engine_name(choice.engine)) + " (" + choice.reason + ")";
}

}  // namespace velmo::app
