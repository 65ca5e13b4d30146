// What every backend builds alike around its windows: the command bridge, the built-in command
// groups, the plug-in host and the registered plug-ins, the download notices, and the bridge's
// periodic log flush. The backend hands in what differs (the local origin's form, the plug-ins
// it made with the run's services, how a window comes to the front) and keeps its own
// transport, windows and downloads.
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "access/classify_origin.h"
#include "command/command_group.h"
#include "shell/backend.h"
#include "shell/bridge/command_bridge.h"
#include "shell/download_notices.h"
#include "shell/groups/core_groups.h"
#include "shell/groups/page_plugin_host.h"
#include "shell/launch_context.h"
#include "shell/periodic_task.h"

namespace velmo::shell {

class ShellAssembly {
 public:
  // How often the counts of log lines the bridge held back are written once their period
  // ended, whether or not another such line comes.
  static constexpr std::chrono::seconds kLogFlushPeriod{60};

  struct Setup {
    const LaunchContext& context;
    std::string invocation_key;
    // The local origin as this backend serves it (custom scheme, or a localhost form).
    access::LocalOriginRules local_origins;
    std::vector<std::shared_ptr<Plugin>> plugins;
    // The running executable, for the notices' sender identity ("" when unknown).
    std::string executable_path;
    // Main thread: bring the window of the web view (else the first one) to the front with the
    // desktop's activation token. Called only while the plug-in host is open.
    std::function<void(const std::string& webview, const std::string& activation_token)> present;
  };

  // `backend` is the shell this assembly belongs to; it outlives the assembly.
  explicit ShellAssembly(Backend& backend) : backend_(backend) {}
  // Closes the plug-in host.
  ~ShellAssembly();
  ShellAssembly(const ShellAssembly&) = delete;
  ShellAssembly& operator=(const ShellAssembly&) = delete;

  // Once, on the main thread. Returns the plug-ins' page scripts in registration order, or the
  // error that means the application cannot run.
  std::expected<std::vector<std::string>, std::string> build(Setup setup);

  // After build().
  CommandBridge& bridge() { return *bridge_; }
  CoreGroups& groups() { return *groups_; }
  const std::shared_ptr<DownloadNotices>& download_notices() const { return notices_; }

  // Main thread: what the built-in groups hear of the windows.
  void window_opened(const std::string& label);
  void window_closed(const std::string& label);
  void page_left(const std::string& label);

  // The shell is going: no plug-in reaches a page or a window any more. Before the windows go.
  void close();

 private:
  Backend& backend_;
  std::unique_ptr<CoreGroups> groups_;  // outlives the bridge, whose handlers use it
  std::unique_ptr<CommandBridge> bridge_;
  std::shared_ptr<PagePluginHost> plugin_host_;
  std::shared_ptr<DownloadNotices> notices_;
  std::unique_ptr<PeriodicTask> log_flush_;  // last: it stops before the bridge goes
};

}  // namespace velmo::shell
