/*
 * Answers questions about a browser window from the last recorded values and turns requests to
 * change it into DevTools commands. A size or position not yet reported gives an error, and what
 * the protocol cannot tell is unsupported. Actions return once the command is handed over, so
 * success means it was sent, and a later failure is only logged. The window, target and session
 * ids have to be filled in from outside before the actions that use them can work.
 */
#include "shell/chromium/window_backend.h"

#include "shell/chromium/devtools_methods.h"
#include "support/log/log.h"

namespace velmo::shell::chromium {
namespace {

std::unexpected<BackendError> not_reported() {
  return failed("the browser has not reported the window yet");
}

}  // namespace

std::string edit_command_script(EditCommand command) {
  // Also stands for a value outside the enumerators, since the switch has no default.
  const char* name = "copy";
  switch (command) {
    case EditCommand::kCopy:
      name = "copy";
      break;
    case EditCommand::kCut:
      name = "cut";
      break;
    case EditCommand::kPaste:
      name = "paste";
      break;
    case EditCommand::kSelectAll:
      name = "selectAll";
      break;
    case EditCommand::kUndo:
      name = "undo";
      break;
    case EditCommand::kRedo:
      name = "redo";
      break;
  }
  // The name is one of the fixed words above, so it needs no escaping inside the script's quotes.
  return std::string("document.execCommand('") + name + "')";
}

// Before any report this is an empty string, and the scale below is 1; neither counts as an error.
BackendResult<std::string> ChromiumWindowBackend::title() const { return reported_.title; }

BackendResult<double> ChromiumWindowBackend::scale_factor() const { return reported_.scale; }

BackendResult<PixelSize> ChromiumWindowBackend::inner_size() const {
  if (!reported_.inner) return not_reported();
  return *reported_.inner;
}

// The browser tells where the window is, not where its client area begins.
BackendResult<PixelPoint> ChromiumWindowBackend::inner_position() const { return unsupported(); }

BackendResult<PixelSize> ChromiumWindowBackend::outer_size() const {
  if (!reported_.outer) return not_reported();
  return reported_.outer->size;
}

BackendResult<PixelPoint> ChromiumWindowBackend::outer_position() const {
  if (!reported_.outer) return not_reported();
  return reported_.outer->position;
}

BackendResult<WindowState> ChromiumWindowBackend::state() const {
  const auto& state = reported_.window_state;
  // Known bounds are what counts as visible, so a minimized window with bounds is both minimized
  // and visible; "normal" leaves the first three flags false.
  return WindowState{.fullscreen = state == "fullscreen",
                     .maximized = state == "maximized",
                     .minimized = state == "minimized",
                     .visible = reported_.outer.has_value()};
}

// The protocol says nothing of the desktop's theme.
BackendResult<Theme> ChromiumWindowBackend::theme() const { return unsupported(); }

BackendResult<std::optional<Monitor>> ChromiumWindowBackend::current_monitor() const {
  return unsupported();
}

BackendResult<void> ChromiumWindowBackend::set_window_state(const std::string& state) {
  if (!reported_.window_id) return not_reported();
  // Recorded at once, not when answered, so two quick toggles from normal ask for maximized and
  // then normal, instead of maximized twice.
  reported_.window_state = state;
  devtools_.send(devtools::experimental::kBrowserSetWindowBounds,
                 {{"windowId", *reported_.window_id}, {"bounds", {{"windowState", state}}}},
                 [state](CommandResult result) {
                   if (!result)
                     log::warning("window state " + state + ": " + result.error().message);
                 });
  return {};
}

BackendResult<void> ChromiumWindowBackend::toggle_maximize() {
  // Every state but maximized, minimized included, leads to maximized.
  return set_window_state(reported_.window_state == "maximized" ? "normal" : "maximized");
}

BackendResult<void> ChromiumWindowBackend::minimize() { return set_window_state("minimized"); }

BackendResult<void> ChromiumWindowBackend::toggle_fullscreen() {
  // Leaving fullscreen asks for normal, even when the window was maximized before.
  return set_window_state(reported_.window_state == "fullscreen" ? "normal" : "fullscreen");
}

BackendResult<void> ChromiumWindowBackend::close() {
  if (target_id.empty()) return not_reported();
  // The browser closes the window; its report of the target's end closes ours.
  devtools_.send(devtools::kTargetCloseTarget, {{"targetId", target_id}}, [](CommandResult result) {
    if (!result) log::warning("closing the window: " + result.error().message);
  });
  return {};
}

// The page fills the window's client area.
BackendResult<PixelPoint> ChromiumWindowBackend::webview_position() const { return PixelPoint{}; }

// Fails as inner_size does until the viewport has been reported.
BackendResult<PixelSize> ChromiumWindowBackend::webview_size() const { return inner_size(); }

// The browser's own developer tools would need a switch that this backend never passes.
BackendResult<void> ChromiumWindowBackend::toggle_devtools() { return unsupported(); }

BackendResult<void> ChromiumWindowBackend::run_edit_command(EditCommand command) {
  if (session.empty()) return not_reported();
  // The session argument aims the script at this window's page; userGesture runs it as if the user
  // had acted, which clipboard commands can depend on.
  devtools_.send(
      devtools::kRuntimeEvaluate,
      {{"expression", edit_command_script(command)}, {"userGesture", true}},
      [](CommandResult result) {
        if (!result) log::warning("edit command: " + result.error().message);
      },
      session);
  return {};
}

}  // namespace velmo::shell::chromium
