// The window shell: what the application hands the platform layer, and what it gets back.
// Each platform (shell/gtk, shell/win32) implements run() and Application, on the shared run
// skeleton (shell_skeleton.h) and the backend contract (backend.h).
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/command_group.h"
#include "notify/notification_presenter.h"
#include "notify/notification_request.h"
#include "shell/launch_context.h"
#include "shell/policy/permission.h"

namespace velmo::shell {

// The platform web view of one window, lent to a task on the main thread.
class WebViewHandle {
 public:
  virtual ~WebViewHandle() = default;
  // Replaces how the web view answers the engine's permission requests.
  virtual void set_permission_handler(PermissionHandler handler) = 0;
};

using WebViewTask = std::function<void(WebViewHandle&)>;

// The running application, as the start-up hook sees it. context() and local_origin() may be
// called from any thread; the window calls only on the main thread, except run_on_webview.
class Application {
 public:
  virtual ~Application() = default;
  virtual const LaunchContext& context() const = 0;
  // The origin the shell serves its own pages under ("velmo://localhost" on Linux).
  virtual std::string local_origin() const = 0;
  // True when a web view labelled `label` exists in a window of the same label. Main thread.
  virtual bool has_webview_window(std::string_view label) const = 0;
  // Runs `task` against the web view labelled `label`, from any thread: at once when called
  // on the main thread, queued to the event loop otherwise. The web view is looked up on the
  // main thread when the task runs; a label without a web view is an error when called on
  // the main thread, and a task that is then silently not run when queued.
  virtual std::expected<void, std::string> run_on_webview(std::string_view label,
                                                          WebViewTask task) = 0;
};

using StartupHook = std::function<std::expected<void, std::string>(Application&)>;

// What the shell offers a plug-in it makes: the application's identity and the run's one
// notification presenter.
struct PluginServices {
  notify::ProductIdentity identity;
  std::shared_ptr<notify::NotificationPresenter> notifications;
};
// Registered plug-ins are made by the shell while it builds, once the services exist.
using PluginFactory = std::function<std::shared_ptr<Plugin>(const PluginServices&)>;

struct AssemblySettings {
  std::vector<PluginFactory> plugins;
  StartupHook startup_hook = [](Application&) -> std::expected<void, std::string> { return {}; };
  // Per-run secret that every page's bridge object sends with its calls.
  std::string invocation_key;

  // The shell's defaults; draws a fresh invocation key, which fails only when the system's
  // random source does.
  static std::expected<AssemblySettings, std::string> with_defaults();
  void register_plugin(PluginFactory make) { plugins.push_back(std::move(make)); }
  void set_startup_hook(StartupHook hook) { startup_hook = std::move(hook); }
};

// Why a run ended early: the application could not be built, or at the loop's first turn a
// window could not be created or the start-up hook reported an error.
struct RunFailure {
  enum class Stage { kBuild, kStart };
  Stage stage;
  std::string message;
};

// Builds the application and runs its event loop on the calling thread until the last window
// closed, then returns the process's exit status. What a failure means for the process is the
// caller's decision.
std::expected<int, RunFailure> run(AssemblySettings settings, LaunchContext context);

}  // namespace velmo::shell
