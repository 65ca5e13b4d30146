// The shell's built-in command groups on Linux, their shared page state, and what they need to
// hear about windows.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <expected>
#include <memory>
#include <string>

#include "shell/bridge/command_bridge.h"
#include "shell/groups/page_state.h"
#include "shell/gtk/menu_presenter.h"
#include "shell/gtk/window_registry.h"
#include "shell/launch_context.h"

namespace velmo::shell::gtk {

class CoreGroups {
 public:
  CoreGroups() = default;
  ~CoreGroups();
  CoreGroups(const CoreGroups&) = delete;
  CoreGroups& operator=(const CoreGroups&) = delete;

  // Registers "path", "event", "window", "webview", "app", "resources", "image", "menu" and
  // the internal channel group.
  std::expected<void, std::string> register_on(CommandBridge& bridge, const LaunchContext& context);

  // Main thread. A page's state goes when its web view commits another page, its web process
  // ends, or the window closes.
  void window_opened(const std::string& label, GtkWindow* window, WebKitWebView* view);
  void window_closed(const std::string& label);

  PageState& pages() { return pages_; }

 private:
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                    gpointer self);
  void forget_page_of(WebKitWebView* view);

  PageState pages_;
  WindowRegistry windows_;
  std::shared_ptr<GtkMenuPresenter> menus_;
};

}  // namespace velmo::shell::gtk
