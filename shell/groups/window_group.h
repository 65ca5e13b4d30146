// The "window" and "webview" groups: what a page may learn about the shell's windows, monitors
// and web views, and the two toggles, over the backend contract. Sizes and positions are
// physical (device) pixels; positions are on the screen, a web view's within its window.
#pragma once

#include <functional>
#include <string>

#include "command/group_table.h"
#include "shell/backend.h"

namespace velmo::shell {

class WindowGroup final : public TableGroup {
 public:
  explicit WindowGroup(Backend& backend);

 private:
  // A query of one window, run on the main thread; `prefix` starts its error texts.
  using WindowQuery = std::function<CommandResult(WindowBackend&, const std::string& prefix)>;
  using DisplayQuery = std::function<CommandResult(Backend&, const std::string& prefix)>;

  // "label" names the window, the calling window by default.
  void about_window(std::string command, WindowQuery query);
  void about_display(std::string command, DisplayQuery query);
  void add_geometry();
  void add_flags();
  void add_monitors();

  Backend& backend_;
};

class WebviewGroup final : public TableGroup {
 public:
  explicit WebviewGroup(Backend& backend);

 private:
  // "label" names the web view, the calling one by default.
  void about_webview(std::string command,
                     std::function<CommandResult(WindowBackend&, const std::string& prefix)> query);

  Backend& backend_;
};

// Runs `task` on the main thread against the window labelled `label` and answers with its
// result; an unknown label is an error that starts with `prefix` and names the label.
void with_window(Backend& backend, std::string prefix, std::string label,
                 std::function<CommandResult(WindowBackend&)> task, Responder respond);

// What a page reads of a backend's error: "not supported on this platform", or why it failed.
std::string problem_text(const BackendError& error);

// Numbers as JSON: a whole number is written without a fraction ("2", not "2.0").
Json number_json(double value);
Json point_json(PixelPoint point);
Json size_json(PixelSize size);
Json monitor_json(const std::optional<Monitor>& monitor);

}  // namespace velmo::shell
