// The Windows window shell: Win32 windows, each holding one WebView2 web view.
#pragma once

#include <windows.h>

#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/groups/shell_assembly.h"
#include "shell/shell.h"
#include "shell/shell_skeleton.h"
#include "shell/win32/com_apartment.h"
#include "shell/win32/downloads.h"
#include "shell/win32/instance_claim.h"
#include "shell/win32/menu_presenter.h"
#include "shell/win32/native_window.h"
#include "shell/win32/toast_activator.h"
#include "shell/win32/web_view.h"
#include "shell/win32/webview2_loader.h"
#include "shell/win32/window_backend.h"
#include "support/handle/lease.h"

namespace velmo::shell::win32 {

struct OpenWindow;

class Win32Shell final : public ShellSkeleton<OpenWindow> {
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

  // The backend contract's display and platform services.
  BackendResult<std::vector<Monitor>> monitors() const override;
  BackendResult<std::optional<Monitor>> primary_monitor() const override;
  BackendResult<PixelPoint> cursor_position() const override;
  std::shared_ptr<ImageDecoder> image_decoder() override;
  UserFolders user_folders(const std::string& identifier) override;
  std::shared_ptr<MenuPresenter> menu_presenter(MenuActivation activated) override;

 private:
  // The skeleton's primitives.
  bool on_main_thread() const override;
  bool post_to_main_thread(std::function<void()> task) override;
  std::expected<std::unique_ptr<OpenWindow>, std::string> create_window(
      const definition::WindowDefinition& definition) override;
  void window_opened(const std::string& label, OpenWindow& window) override;
  void window_closing(const std::string& label, OpenWindow& window) override;
  void quit_event_loop() override;
  void bring_to_front(OpenWindow& window, const std::string& activation_token) override;
  void start_toast_activator();
  // Ends the run with `failure`: the loop stops, and run_event_loop() returns it.
  void fail_start(StartFailure failure);

  // First member, so it is left last: after every window and engine object is released.
  std::optional<ComApartment> apartment_;
  AssemblySettings settings_;
  LaunchContext context_;
  std::string local_origin_;
  // The bridge, the built-in groups with the pages' state, the plug-ins; the plug-in host is
  // closed before the windows go.
  ShellAssembly assembly_{*this};
  // The menu bars and context menus; the message loop hands it the keys first.
  std::shared_ptr<Win32MenuPresenter> menus_;
  std::wstring document_scripts_;
  std::optional<WebView2Loader> loader_;
  std::unique_ptr<Downloads> downloads_;  // before the windows: their views report to it
  std::optional<std::string> start_failure_;
  InstanceClaim instance_;
  bool ends_without_window_ = false;  // another instance runs and was asked to show itself
  // Registered while the loop runs; revoked before the apartment goes.
  std::optional<ToastActivator> toast_activator_;
  // What the tasks this posts to the main thread's queue hold: the queue outlives the shell.
  handle::Lease<Win32Shell> lease_{*this};
};

}  // namespace velmo::shell::win32
