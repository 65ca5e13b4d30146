// The display on Windows as the backend contract reaches it: its monitors and the pointer, in
// physical pixels. Main thread.
#pragma once

#include <optional>
#include <vector>

#include "shell/backend.h"
#include "shell/win32/monitors.h"

namespace velmo::shell::win32 {

Monitor monitor_of(const DisplayMonitor& monitor);
std::optional<Monitor> monitor_of(const std::optional<DisplayMonitor>& monitor);
std::vector<Monitor> display_monitors();
// The system's primary monitor; the first one when it names none.
std::optional<Monitor> display_primary_monitor();
BackendResult<PixelPoint> display_cursor_position();

}  // namespace velmo::shell::win32
