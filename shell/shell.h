// The window shell: what the application hands the platform layer, and what it gets back.
// Each platform (shell/gtk, shell/win32) implements run() and Application.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch_context.h"
#include "shell/command_group.h"
#include "shell/permission.h"

namespace velmo::shell {

// The platform web view of one window, lent to a task on the main thread.
class WebViewHandle {
 public:
  virtual ~WebViewHandle() = default;
  // Replaces how the web view answers the engine's permission requests.
  virtual void set_permission_handler(PermissionHandler handler) = 0;
};

using WebViewTask = std::function<void(WebViewHandle&)>;

// The running application, as the start-up hook sees it.
class Application {
 public:
  virtual ~Application() = default;
  virtual const app::LaunchContext& context() const = 0;
  // The origin the shell serves its own pages under ("velmo://localhost" on Linux).
  virtual std::string local_origin() const = 0;
  // True when a web view labelled `label` exists in a window of the same label.
  virtual bool has_webview_window(std::string_view label) const = 0;
  // Runs `task` against the web view labelled `label`: at once when called on the main
  // thread, queued to the event loop otherwise. Errors only when the task cannot be delivered.
  virtual std::expected<void, std::string> run_on_webview(std::string_view label,
                                                          WebViewTask task) = 0;
};

using StartupHook = std::function<std::expected<void, std::string>(Application&)>;

struct AssemblySettings {
  std::vector<std::shared_ptr<Plugin>> plugins;
  StartupHook startup_hook = [](Application&) -> std::expected<void, std::string> { return {}; };
  // Per-run secret that every page's bridge object sends with its calls.
  std::string invocation_key;

  // The shell's defaults; draws a fresh invocation key, which fails only when the system's
  // random source does.
  static std::expected<AssemblySettings, std::string> with_defaults();
  void register_plugin(std::shared_ptr<Plugin> plugin) { plugins.push_back(std::move(plugin)); }
  void set_startup_hook(StartupHook hook) { startup_hook = std::move(hook); }
};

// Builds the application and runs its event loop on the calling thread. Does not return once
// the loop runs: the process ends with status 0 after the last window closed. Returns the
// error when the application cannot be built.
std::expected<void, std::string> run(AssemblySettings settings, app::LaunchContext context);

}  // namespace velmo::shell
