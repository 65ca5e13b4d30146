// What the shell applies to a native window, derived from its definition.
#pragma once

#include <optional>
#include <string>

#include "definition/window_definition.h"

namespace velmo::definition {

struct LogicalSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

// A size in a monitor's own pixels.
struct DeviceSize {
  long width = 0;
  long height = 0;
  friend bool operator==(const DeviceSize&, const DeviceSize&) = default;
};

// Device pixels of one logical length at `scale` (device pixels per logical pixel; 1.0 at 96
// DPI), rounded to the nearest pixel, halves away from zero.
long device_pixels(double logical, double scale);
DeviceSize device_size(const LogicalSize& size, double scale);

// What the shell derives from a window's definition. Settings that pass through unchanged
// (the flags, the size constraints, the class name, ...) are read from the definition itself.
struct WindowAttributes {
  std::string title;
  LogicalSize client_size;
  std::optional<LogicalPosition> position;         // only when both x and y are given
  std::optional<OverflowMargin> prevent_overflow;  // flag true = margin zero, false = none
  // Not taken from the definition: the derived window always leaves it off.
  bool always_on_bottom = false;
};

WindowAttributes window_attributes(const WindowDefinition& definition);

}  // namespace velmo::definition
