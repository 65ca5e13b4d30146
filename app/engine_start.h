// Which Linux engine this start runs. The Chromium backend is opt-in until it is complete
// (its bars, the local origin, downloads): it runs only when VELMO_ENGINE=chromium asks for it,
// even where the automatic choice would pick it; WebKitGTK runs otherwise.
#pragma once

#include <optional>
#include <string>

#include "shell/policy/engine_choice.h"

namespace velmo::app {

// `override_value`: VELMO_ENGINE when set. `chromium_installed`: a chromium executable was
// found. The reason is the choice's one log line.
shell::EngineChoice start_engine(const std::optional<std::string>& override_value,
                                 bool chromium_installed);

// "engine: <name> (<reason>)".
std::string engine_log_line(const shell::EngineChoice& choice);

}  // namespace velmo::app
