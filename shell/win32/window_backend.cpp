/*
 * Answers the backend contract for one window by forwarding each call. Questions and commands
 * about the window pass its native handle to free functions, while those about the page go to the
 * web view. Window commands report success without learning an outcome; the page's methods return
 * an error for as long as the view or its bounds are missing.
 */
#include "shell/win32/window_backend.h"

#include "shell/win32/display.h"
#include "shell/win32/window_operations.h"

namespace velmo::shell::win32 {
namespace {

// Folds two cases into one error: no view object yet, and a view that has no bounds yet. So `view`
// may be null, and callers only test the result.
BackendResult<RECT> page_of(const WebView* view) {
  const auto bounds = view ? view->page_bounds() : std::nullopt;
  if (!bounds) return failed("the web view is not there yet");
  return *bounds;
}

}  // namespace

BackendResult<std::string> Win32WindowBackend::title() const { return window_title(handle()); }

BackendResult<double> Win32WindowBackend::scale_factor() const { return window_scale(handle()); }

BackendResult<PixelSize> Win32WindowBackend::inner_size() const {
  // The qualifier is needed: inside this method the bare name finds the method itself, which takes
  // no handle.
  return win32::inner_size(handle());
}

BackendResult<PixelPoint> Win32WindowBackend::inner_position() const {
  return win32::inner_position(handle());
}

BackendResult<PixelSize> Win32WindowBackend::outer_size() const {
  return win32::outer_size(handle());
}

BackendResult<PixelPoint> Win32WindowBackend::outer_position() const {
  return win32::outer_position(handle());
}

BackendResult<WindowState> Win32WindowBackend::state() const { return window_state(handle()); }

BackendResult<Theme> Win32WindowBackend::theme() const { return system_theme(); }

BackendResult<std::optional<Monitor>> Win32WindowBackend::current_monitor() const {
  return monitor_of(win32::monitor_of(handle()));
}

BackendResult<void> Win32WindowBackend::toggle_maximize() {
  win32::toggle_maximize(handle());
  return {};
}

BackendResult<void> Win32WindowBackend::minimize() {
  win32::minimize(handle());
  return {};
}

BackendResult<void> Win32WindowBackend::toggle_fullscreen() {
  win32::toggle_fullscreen(handle());
  return {};
}

BackendResult<void> Win32WindowBackend::close() {
  // Success means only that the close was asked for: the message is posted, so the window still
  // exists when this returns.
  close_window(handle());
  return {};
}

BackendResult<PixelPoint> Win32WindowBackend::webview_position() const {
  const auto page = page_of(view.get());
  if (!page) return std::unexpected(page.error());
  return PixelPoint{.x = page->left, .y = page->top};
}

BackendResult<PixelSize> Win32WindowBackend::webview_size() const {
  const auto page = page_of(view.get());
  if (!page) return std::unexpected(page.error());
  // Edges become a size by subtraction: left 0, top 30, right 800, bottom 630 gives 800 by 600.
  return PixelSize{.width = page->right - page->left, .height = page->bottom - page->top};
}

BackendResult<void> Win32WindowBackend::toggle_devtools() {
  if (!view) return failed("the web view is not there yet");
  if (auto opened = view->open_devtools(); !opened) return failed(opened.error());
  return {};
}

BackendResult<void> Win32WindowBackend::run_edit_command(EditCommand command) {
  if (!view) return failed("the web view is not there yet");
  // The starting value keeps the pointer valid for a value that matches no case; each case below
  // sets its own name.
  const char* name = "Copy";
  switch (command) {
    case EditCommand::kCopy:
      name = "Copy";
      break;
    case EditCommand::kCut:
      name = "Cut";
      break;
    case EditCommand::kPaste:
      name = "Paste";
      break;
    case EditCommand::kSelectAll:
      name = "SelectAll";
      break;
    case EditCommand::kUndo:
      name = "Undo";
      break;
    case EditCommand::kRedo:
      name = "Redo";
      break;
  }
  if (auto ran = view->run_edit_command(name); !ran) return failed(ran.error());
  return {};
}

}  // namespace velmo::shell::win32
