// The display on Linux: its monitors and the pointer, in physical pixels. Main thread.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "shell/backend.h"

namespace velmo::shell::gtk {

// Nothing for no monitor.
std::optional<Monitor> monitor_of(GdkMonitor* monitor);
std::vector<Monitor> display_monitors();
// The system's primary monitor; the first one when it names none.
std::optional<Monitor> display_primary_monitor();
BackendResult<PixelPoint> display_cursor_position();

}  // namespace velmo::shell::gtk
