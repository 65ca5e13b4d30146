/*
 * Keeps windows in a map by label and runs tasks against them. The map has no lock, so it relies
 * on being used from the main thread; with_window looks the label up there, just before the task,
 * so a window removed in the meantime gives an error, not a stale pointer.
 */
#include "shell/gtk/window_registry.h"

#include "shell/gtk/main_thread.h"

namespace velmo::shell::gtk {

ShellWindow& WindowRegistry::add(std::string label, GtkWindow* window, WebKitWebView* view) {
  ShellWindow entry{.label = label, .window = window, .view = view};
  // A repeated label replaces the whole entry, menu bar and developer tools flag included.
  // References stay valid while other labels come and go, as std::map does not move its elements.
  return windows_.insert_or_assign(std::move(label), std::move(entry)).first->second;
}

void WindowRegistry::remove(const std::string& label) { windows_.erase(label); }

ShellWindow* WindowRegistry::find(const std::string& label) {
  const auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : &found->second;
}

std::vector<ShellWindow*> WindowRegistry::all() {
  std::vector<ShellWindow*> list;
  for (auto& [label, window] : windows_) list.push_back(&window);
  return list;
}

void with_window(WindowRegistry& registry, std::string identifier, std::string label,
                 std::function<CommandResult(ShellWindow&)> task, Responder respond) {
  run_on_main_thread([&registry, identifier = std::move(identifier), label = std::move(label),
                      task = std::move(task), respond = std::move(respond)] {
    ShellWindow* window = registry.find(label);
    if (!window) {
      return respond(
          std::unexpected("Command " + identifier + ": no window labelled \"" + label + "\""));
    }
    respond(task(*window));
  });
}

}  // namespace velmo::shell::gtk
