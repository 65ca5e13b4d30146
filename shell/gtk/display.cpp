/*
 * Reads the monitors and the pointer from GDK and turns its logical coordinates into physical
 * pixels by multiplying with a monitor's whole-number scale factor. Both monitor queries go
 * through monitor_of; the pointer query scales by the monitor under the pointer. Nothing is
 * cached, so a call sees GDK's present state.
 */
#include "shell/gtk/display.h"

namespace velmo::shell::gtk {
namespace {

// A width of 1920 at scale 2 becomes 3840. The fields are widened to 64 bits before the product,
// so that it cannot overflow an int.
PixelRect physical(const GdkRectangle& area, int scale) {
  return PixelRect{
      .position = {.x = std::int64_t{area.x} * scale, .y = std::int64_t{area.y} * scale},
      .size = {.width = std::int64_t{area.width} * scale,
               .height = std::int64_t{area.height} * scale}};
}

}  // namespace

std::optional<Monitor> monitor_of(GdkMonitor* monitor) {
  if (!monitor) return std::nullopt;
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle area;
  GdkRectangle work;
  gdk_monitor_get_geometry(monitor, &area);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  // GDK may know no model, and a std::string cannot be built from null.
  return Monitor{.name = model ? std::optional<std::string>(model) : std::nullopt,
                 .area = physical(area, scale),
                 .work_area = physical(work, scale),
                 .scale_factor = static_cast<double>(scale)};
}

std::vector<Monitor> display_monitors() {
  GdkDisplay* display = gdk_display_get_default();
  std::vector<Monitor> monitors;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    if (auto monitor = monitor_of(gdk_display_get_monitor(display, i))) {
      monitors.push_back(std::move(*monitor));
    }
  }
  return monitors;
}

std::optional<Monitor> display_primary_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  if (!primary && gdk_display_get_n_monitors(display) > 0) {
    primary = gdk_display_get_monitor(display, 0);
  }
  // With no monitors at all `primary` is still null here, and monitor_of turns that into nothing.
  return monitor_of(primary);
}

BackendResult<PixelPoint> display_cursor_position() {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return failed("this display has no pointer");
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  // Without a monitor the position stays unscaled; at scale 2 the point (100, 50) becomes (200,
  // 100).
  const int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
  return PixelPoint{.x = std::int64_t{x} * scale, .y = std::int64_t{y} * scale};
}

}  // namespace velmo::shell::gtk
