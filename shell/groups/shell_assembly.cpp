/*
 * Builds the command bridge, registers the core groups and then the plug-ins on it, and starts the
 * download notices and the periodic log flush. The first registration that fails ends build() with
 * its error and leaves the later members null, which is why the window events and close() test
 * their pointers before use.
 */
#include "shell/groups/shell_assembly.h"

#include <utility>

#include "shell/bridge/plugin_registration.h"
#include "shell/notification_presenter.h"

namespace velmo::shell {

ShellAssembly::~ShellAssembly() {
  // The flush task calls the bridge through a raw pointer, so it ends first, while the bridge
  // still exists.
  log_flush_.reset();
  close();
}

std::expected<std::vector<std::string>, std::string> ShellAssembly::build(Setup setup) {
  const LaunchContext& context = setup.context;
  bridge_ = std::make_unique<CommandBridge>(std::move(setup.invocation_key), context.permissions,
                                            std::move(setup.local_origins));
  groups_ = std::make_unique<CoreGroups>(backend_);
  if (auto added = groups_->register_on(*bridge_, context); !added) {
    return std::unexpected(added.error());
  }
  // A plug-in asks from any thread (a notification's click arrives on the desktop's); windows
  // belong to the main thread, and one that asks after the host closed reaches none.
  plugin_host_ = std::make_shared<PagePluginHost>(
      groups_->pages().channels,
      [this, present = std::move(setup.present)](std::string webview, std::string token) {
        // The task holds the host weakly, so a queued request does not keep it alive. Whether the
        // host is open is asked when the task runs, since close() may come after the queueing.
        backend_.run_on_main_thread([host = std::weak_ptr(plugin_host_), present,
                                     webview = std::move(webview), token = std::move(token)] {
          if (const auto open = host.lock(); open && open->is_open()) present(webview, token);
        });
      });
  auto scripts =
      register_plugins(*bridge_, setup.plugins, context.app_definition.plugins, plugin_host_);
  if (!scripts) return std::unexpected(scripts.error());
  notices_ = std::make_shared<DownloadNotices>(backend_.notification_presenter(),
                                               product_identity(context),
                                               std::move(setup.executable_path));
  log_flush_ = std::make_unique<PeriodicTask>(kLogFlushPeriod,
                                              [bridge = bridge_.get()] { bridge->flush_log(); });
  return scripts;
}

void ShellAssembly::window_opened(const std::string& label) {
  if (groups_) groups_->window_opened(label);
}

void ShellAssembly::window_closed(const std::string& label) {
  if (groups_) groups_->window_closed(label);
}

void ShellAssembly::page_left(const std::string& label) {
  if (groups_) groups_->page_left(label);
}

void ShellAssembly::close() {
  if (plugin_host_) plugin_host_->close();
}

}  // namespace velmo::shell
