// The displays and the pointer as Windows reports them, in physical pixels on the virtual
// screen, with each monitor's scale (its DPI over 96).
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/backend.h"

namespace velmo::shell::win32 {

struct DisplayMonitor {
  std::optional<std::string> name;  // the model the system reports ("Generic PnP Monitor")
  PixelRect area;
  PixelRect work_area;  // without the taskbar and docked bars
  double scale_factor = 1;
  bool primary = false;
};

PixelRect screen_area(const RECT& rect);

// In the system's order.
std::vector<DisplayMonitor> all_monitors();
// The system's primary monitor; the first one when it names none.
std::optional<DisplayMonitor> primary_monitor();
// The monitor that holds most of the window; nothing when it is on none.
std::optional<DisplayMonitor> monitor_of(HWND window);
std::optional<DisplayMonitor> monitor_at(PixelPoint point);
std::optional<PixelPoint> cursor_position();

// The window's DPI over 96; the system's where the window's cannot be read.
double window_scale(HWND window);

}  // namespace velmo::shell::win32
