#include "shell/win32/display.h"

namespace velmo::shell::win32 {

Monitor monitor_of(const DisplayMonitor& monitor) {
  return Monitor{.name = monitor.name,
                 .area = monitor.area,
                 .work_area = monitor.work_area,
                 .scale_factor = monitor.scale_factor};
}

std::optional<Monitor> monitor_of(const std::optional<DisplayMonitor>& monitor) {
  if (!monitor) return std::nullopt;
  return monitor_of(*monitor);
}

std::vector<Monitor> display_monitors() {
  std::vector<Monitor> monitors;
  for (const DisplayMonitor& monitor : all_monitors()) monitors.push_back(monitor_of(monitor));
  return monitors;
}

std::optional<Monitor> display_primary_monitor() { return monitor_of(primary_monitor()); }

BackendResult<PixelPoint> display_cursor_position() {
  const auto point = cursor_position();
  if (!point) return failed("the pointer's position cannot be read");
  return *point;
}

}  // namespace velmo::shell::win32
