// The Linux shell on Debian's chromium: the browser this shell starts and supervises, driven
// over the DevTools pipe, shows the windows; the bridge, the built-in groups and the plug-ins
// are the shared assembly's. One browser per run on the profile of this engine; its end ends
// the run.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "definition/window_definition.h"
#include "shell/chromium/browser_process.h"
#include "shell/chromium/page_scripts.h"
#include "shell/chromium/page_transport.h"
#include "shell/groups/shell_assembly.h"
#include "shell/shell.h"
#include "shell/shell_skeleton.h"

namespace velmo::shell::chromium {

struct OpenWindow;

// The local origin as this backend will serve it (through the browser's request interception).
inline constexpr const char* kLocalOrigin = "https://velmo.localhost";

class ChromiumShell final : public ShellSkeleton<OpenWindow> {
 public:
  ChromiumShell(AssemblySettings settings, LaunchContext context);
  ~ChromiumShell() override;

  // Display, groups, plug-ins and the browser; an error means the application cannot run.
  std::expected<void, std::string> build();
  // Opens the windows at the loop's first turn and runs until the last window is gone (0) or
  // the browser ended on its own (the error).
  std::expected<int, std::string> run_event_loop();

  const LaunchContext& context() const override { return context_; }
  std::string local_origin() const override { return kLocalOrigin; }

  BackendResult<std::vector<Monitor>> monitors() const override;
  BackendResult<std::optional<Monitor>> primary_monitor() const override;
  BackendResult<PixelPoint> cursor_position() const override;
  std::shared_ptr<ImageDecoder> image_decoder() override;
  UserFolders user_folders(const std::string& identifier) override;
  std::shared_ptr<MenuPresenter> menu_presenter(MenuActivation activated) override;

 private:
  bool on_main_thread() const override;
  bool post_to_main_thread(std::function<void()> task) override;
  std::expected<std::unique_ptr<OpenWindow>, std::string> create_window(
      const definition::WindowDefinition& definition) override;
  void window_opened(const std::string& label, OpenWindow& window) override;
  void window_closing(const std::string& label, OpenWindow& window) override;
  void quit_event_loop() override;
  void bring_to_front(OpenWindow& window, const std::string& activation_token) override;

  std::expected<void, std::string> start_browser();
  void follow_targets();
  void attached(const IncomingEvent& event);
  // The page target `session` becomes the shown page of the window waiting for one.
  void adopt_page(OpenWindow& window, const std::string& target, const std::string& session);
  void size_window(OpenWindow& window);
  void show_first_page(OpenWindow& window);
  OpenWindow* window_of_target(const std::string& target);
  OpenWindow* window_of_session(const std::string& session);
  void browser_ended(const std::string& why);
  void shut_down();

  AssemblySettings settings_;
  LaunchContext context_;
  ShellAssembly assembly_{*this};
  PageScripts page_scripts_;
  std::unique_ptr<BrowserProcess> browser_;
  std::unique_ptr<PageTransport> transport_;
  std::vector<EventSubscription> subscriptions_;
  // The browser's first page target, attached before any window asked for it.
  std::optional<std::pair<std::string, std::string>> spare_page_;
  bool grants_done_ = false;
  std::optional<std::string> failure_;
  bool running_ = false;        // inside the event loop
  bool window_closed_ = false;  // the browser reported a window's page closed
};

// The run on this backend, as shell::run() is on the WebKitGTK one.
std::expected<int, RunFailure> run(AssemblySettings settings, LaunchContext context);

}  // namespace velmo::shell::chromium
