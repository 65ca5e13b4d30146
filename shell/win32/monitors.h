// The displays and the pointer as Windows reports them, in physical pixels on the virtual
// screen, with each monitor's scale (its DPI over 96).
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo::shell::win32 {

struct ScreenPoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const ScreenPoint&) const = default;
};
struct ScreenSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool operator==(const ScreenSize&) const = default;
};
struct ScreenArea {
  ScreenPoint position;
  ScreenSize size;
  bool operator==(const ScreenArea&) const = default;
};

struct DisplayMonitor {
  std::optional<std::string> name;  // the model the system reports ("Generic PnP Monitor")
  ScreenArea area;
  ScreenArea work_area;  // without the taskbar and docked bars
  double scale_factor = 1;
  bool primary = false;
};

ScreenArea screen_area(const RECT& rect);

// In the system's order.
std::vector<DisplayMonitor> all_monitors();
// The system's primary monitor; the first one when it names none.
std::optional<DisplayMonitor> primary_monitor();
// The monitor that holds most of the window; nothing when it is on none.
std::optional<DisplayMonitor> monitor_of(HWND window);
std::optional<DisplayMonitor> monitor_at(ScreenPoint point);
std::optional<ScreenPoint> cursor_position();

// The window's DPI over 96; the system's where the window's cannot be read.
double window_scale(HWND window);

}  // namespace velmo::shell::win32
