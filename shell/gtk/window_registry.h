// The shell's windows as the command groups reach them: by label, on the main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <expected>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command/command_group.h"

namespace velmo::shell::gtk {

struct ShellWindow {
  std::string label;  // the window's, which its web view bears too
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  GtkWidget* menu_bar = nullptr;  // owned by the window's box once packed
  GtkAccelGroup* accelerators = nullptr;
  bool devtools_open = false;
};

class WindowRegistry {
 public:
  ShellWindow& add(std::string label, GtkWindow* window, WebKitWebView* view);
  void remove(const std::string& label);
  ShellWindow* find(const std::string& label);
  std::vector<ShellWindow*> all();

 private:
  std::map<std::string, ShellWindow, std::less<>> windows_;
};

// Runs `task` on the main thread against the window labelled `label` and answers with its
// result; an unknown label is an error that names the command and the label.
void with_window(WindowRegistry& registry, std::string identifier, std::string label,
                 std::function<CommandResult(ShellWindow&)> task, Responder respond);

}  // namespace velmo::shell::gtk
