// The browser window that shows a page target: its size, set through the browser (the window
// is the browser's; the shell holds no handle of it).
#pragma once

#include <expected>
#include <functional>
#include <string>

#include "shell/chromium/devtools_session.h"

namespace velmo::shell::chromium {

using WindowHandler = std::function<void(std::expected<void, std::string>)>;

// Gives the window showing `target_id` the outer size `width` x `height` (a normal window, not
// maximised or full screen). `done` runs once.
void set_window_size(DevToolsSession& devtools, const std::string& target_id, int width, int height,
                     WindowHandler done);

}  // namespace velmo::shell::chromium
