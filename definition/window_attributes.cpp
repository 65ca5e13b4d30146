#include "definition/window_attributes.h"

namespace velmo::definition {
namespace {

std::optional<OverflowMargin> overflow_margin(const std::optional<PreventOverflow>& guard) {
  if (!guard) return std::nullopt;
  if (const bool* flag = std::get_if<bool>(&*guard)) {
    return *flag ? std::optional(OverflowMargin{}) : std::nullopt;
  }
  return std::get<OverflowMargin>(*guard);
}

}  // namespace

WindowAttributes window_attributes(const WindowDefinition& d) {
  WindowAttributes a;
  a.title = d.title;
  a.client_size = {d.width, d.height};
  a.min_width = d.min_width;
  a.min_height = d.min_height;
  a.max_width = d.max_width;
  a.max_height = d.max_height;
  if (d.x && d.y) a.position = LogicalPosition{*d.x, *d.y};
  a.center = d.center;
  a.window_classname = d.window_classname;
  a.background_color = d.background_color;
  a.prevent_overflow = overflow_margin(d.prevent_overflow);
  a.fullscreen = d.fullscreen;
  a.theme = d.theme;
  a.resizable = d.resizable;
  a.maximizable = d.maximizable;
  a.minimizable = d.minimizable;
  a.closable = d.closable;
  a.focus = d.focus;
  a.focusable = d.focusable;
  a.transparent = d.transparent;
  a.maximized = d.maximized;
  a.visible = d.visible;
  a.decorations = d.decorations;
  a.always_on_top = d.always_on_top;
  a.visible_on_all_workspaces = d.visible_on_all_workspaces;
  a.content_protected = d.content_protected;
  a.skip_taskbar = d.skip_taskbar;
  a.shadow = d.shadow;
  return a;
}

}  // namespace velmo::definition
