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

// Each optional member is applied only when present; absent leaves the platform's choice.
struct WindowAttributes {
  std::string title;
  LogicalSize client_size;
  // Each edge on its own: a missing one leaves that edge free.
  std::optional<double> min_width, min_height, max_width, max_height;
  std::optional<LogicalPosition> position;  // only when both x and y are given
  bool center = false;
  std::optional<std::string> window_classname;
  std::optional<Color> background_color;
  std::optional<OverflowMargin> prevent_overflow;  // flag true = margin zero, false = none
  bool fullscreen = false;
  std::optional<Theme> theme;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool shadow = true;
  // Not taken from the definition: the derived window always leaves it off.
  bool always_on_bottom = false;
};

WindowAttributes window_attributes(const WindowDefinition& definition);

}  // namespace velmo::definition
