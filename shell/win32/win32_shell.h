// The Windows window shell: Win32 windows, each holding one WebView2 web view.
#pragma once

#include <windows.h>

#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/bridge/command_bridge.h"
#include "shell/groups/page_plugin_host.h"
#include "shell/groups/page_state.h"
#include "shell/shell.h"
#include "shell/win32/com_apartment.h"
#include "shell/win32/downloads.h"
#include "shell/win32/instance_claim.h"
#include "shell/win32/native_window.h"
#include "shell/win32/web_view.h"
#include "shell/win32/webview2_loader.h"

namespace velmo::shell::win32 {

class Win32Shell final : public Application {
 public:
  Win32Shell(AssemblySettings settings, LaunchContext context);
  ~Win32Shell() override;

  // Built-in groups, plug-ins, the fixed-runtime rule and the loader.
  std::expected<void, std::string> build();
  // Opens the windows at the loop's first turn and runs the loop until the last window
  // closed (status 0), or returns the error that stopped start-up.
  std::expected<int, std::string> run_event_loop();

  const LaunchContext& context() const override { return context_; }
  std::string local_origin() const override { return local_origin_; }
  bool has_webview_window(std::string_view label) const override;
  std::expected<void, std::string> run_on_webview(std::string_view label,
                                                  WebViewTask task) override;

 private:
  struct OpenWindow;
  std::expected<void, std::string> start();
  std::expected<void, std::string> open_window(const definition::WindowDefinition& definition);
  void window_destroyed(const std::string& label);
  // Main thread. The window of `webview` (else the first one open) to the front.
  void present_window(std::string_view webview);
  // A later start asked for this instance's window: the first one open comes to the front.
  void show_main_window();
  // Ends the run with `failure`: the loop stops, and run_event_loop() returns it.
  void fail_start(StartFailure failure);

  // First member, so it is left last: after every window and engine object is released.
  std::optional<ComApartment> apartment_;
  AssemblySettings settings_;
  LaunchContext context_;
  std::string local_origin_;
  // The frames' channels (the page-side bridge's fetch): how a notification's click reaches
  // the page. Before the bridge, whose channel group uses it.
  PageState pages_;
  std::shared_ptr<PagePluginHost> plugin_host_;  // closed before the windows go
  std::unique_ptr<CommandBridge> bridge_;
  std::wstring document_scripts_;
  std::optional<WebView2Loader> loader_;
  std::unique_ptr<Downloads> downloads_;  // before the windows: their views report to it
  std::map<std::string, std::unique_ptr<OpenWindow>, std::less<>> windows_;
  std::optional<std::string> start_failure_;
  InstanceClaim instance_;
  bool ends_without_window_ = false;  // another instance runs and was asked to show itself
};

}  // namespace velmo::shell::win32
