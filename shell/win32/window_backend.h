// One Win32 window with its WebView2 web view, as the backend contract reaches it. Main
// thread.
#pragma once

#include <memory>

#include "shell/backend.h"
#include "shell/win32/native_window.h"
#include "shell/win32/web_view.h"

namespace velmo::shell::win32 {

class Win32WindowBackend : public WindowBackend {
 public:
  BackendResult<std::string> title() const override;
  BackendResult<double> scale_factor() const override;
  BackendResult<PixelSize> inner_size() const override;
  BackendResult<PixelPoint> inner_position() const override;
  BackendResult<PixelSize> outer_size() const override;
  BackendResult<PixelPoint> outer_position() const override;
  BackendResult<WindowState> state() const override;
  BackendResult<Theme> theme() const override;
  BackendResult<std::optional<Monitor>> current_monitor() const override;
  BackendResult<void> toggle_maximize() override;
  BackendResult<void> minimize() override;
  BackendResult<void> toggle_fullscreen() override;
  BackendResult<void> close() override;
  BackendResult<PixelPoint> webview_position() const override;
  BackendResult<PixelSize> webview_size() const override;
  // The engine closes its developer tools itself: the toggle opens them.
  BackendResult<void> toggle_devtools() override;
  BackendResult<void> run_edit_command(EditCommand command) override;

  std::unique_ptr<NativeWindow> window;
  std::unique_ptr<WebView> view;

 private:
  HWND handle() const { return window ? window->handle() : nullptr; }
};

}  // namespace velmo::shell::win32
