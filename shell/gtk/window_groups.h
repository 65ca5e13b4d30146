// The "window" and "webview" groups on Linux: what a page may learn about the shell's windows,
// monitors and web views, and the two toggles. Sizes and positions are physical (device)
// pixels; positions are on the screen, a web view's within its window.
#pragma once

#include "command/group_table.h"
#include "shell/gtk/window_registry.h"

namespace velmo::shell::gtk {

class WindowGroup final : public TableGroup {
 public:
  explicit WindowGroup(WindowRegistry& windows);
};

class WebviewGroup final : public TableGroup {
 public:
  explicit WebviewGroup(WindowRegistry& windows);
};

}  // namespace velmo::shell::gtk
