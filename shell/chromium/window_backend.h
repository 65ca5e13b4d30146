// One browser window with its one page, as the backend contract reaches it. The window is the
// browser's: the shell holds no handle of it and reaches it only through the DevTools
// protocol, whose answers come later. So what the contract asks for at once is answered from
// what the browser last reported (the page's title, the window's bounds), and what the browser
// cannot tell or do through the protocol answers "not supported". Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/backend.h"
#include "shell/chromium/devtools_session.h"

namespace velmo::shell::chromium {

class ChromiumWindowBackend : public WindowBackend {
 public:
  explicit ChromiumWindowBackend(DevToolsSession& devtools) : devtools_(devtools) {}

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
  BackendResult<void> toggle_devtools() override;
  BackendResult<void> run_edit_command(EditCommand command) override;

  // What the browser reported last.
  struct Reported {
    std::string title;
    std::optional<std::int64_t> window_id;
    std::optional<PixelRect> outer;       // the window's bounds
    std::optional<PixelSize> inner;       // the page's viewport, in device pixels
    std::string window_state = "normal";  // normal, minimized, maximized, fullscreen
    double scale = 1;
  };
  Reported& reported() { return reported_; }
  const Reported& reported() const { return reported_; }

  // The page target this window shows and the session it is attached as ("" until attached).
  std::string target_id;
  std::string session;

 private:
  // Asks the browser for `state` of the window, and records it as asked.
  BackendResult<void> set_window_state(const std::string& state);

  DevToolsSession& devtools_;
  Reported reported_;
};

// The script that runs a predefined edit command on the focused document of a page.
std::string edit_command_script(EditCommand command);

}  // namespace velmo::shell::chromium
