// The application's start-up hook.
#pragma once

#include <expected>
#include <string>

#include "shell/shell.h"

namespace velmo::app {

// Makes the main web view grant microphone, camera and notification requests of trusted
// origins without a prompt. Its own failures are ignored: it always succeeds.
std::expected<void, std::string> on_startup(shell::Application& application);

}  // namespace velmo::app
