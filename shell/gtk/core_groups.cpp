/*
 * Creates the command groups, registers them on the bridge and ties page state to the life of each
 * window. Windows are kept by label, and engine signals, which carry just a web view, are turned
 * back into labels through the window registry. register_on must run before a window opens or
 * closes, since it creates the menu presenter both use.
 */
#include "shell/gtk/core_groups.h"

#include "shell/groups/app_group.h"
#include "shell/groups/image_group.h"
#include "shell/groups/menu_group.h"
#include "shell/groups/page_groups.h"
#include "shell/groups/path_group.h"
#include "shell/gtk/image_decoder.h"
#include "shell/gtk/user_folders.h"
#include "shell/gtk/window_groups.h"

namespace velmo::shell::gtk {

// The signal handlers hold a bare pointer to this object, so they must come off the views still
// registered before it goes.
CoreGroups::~CoreGroups() {
  for (ShellWindow* window : windows_.all()) {
    if (WEBKIT_IS_WEB_VIEW(window->view)) g_signal_handlers_disconnect_by_data(window->view, this);
  }
}

std::expected<void, std::string> CoreGroups::register_on(CommandBridge& bridge,
                                                         const LaunchContext& context) {
  menus_ = std::make_shared<GtkMenuPresenter>(windows_, pages_);
  const std::shared_ptr<CommandGroup> groups[] = {
      std::make_shared<PathGroup>(linux_user_folders(context.app_definition.identifier)),
      std::make_shared<EventGroup>(pages_),
      std::make_shared<WindowGroup>(windows_),
      std::make_shared<WebviewGroup>(windows_),
      std::make_shared<AppCommandGroup>(context.product_info, context.app_definition.identifier,
                                        &pages_),
      std::make_shared<ResourcesGroup>(pages_),
      std::make_shared<ImageGroup>(pages_, std::make_shared<PixbufDecoder>()),
      std::make_shared<MenuGroup>(pages_, menus_),
      std::make_shared<ChannelGroup>(pages_),
  };
  for (const auto& group : groups) {
    // The first refusal ends the loop and is returned; groups registered before it are not taken
    // back here.
    if (auto added = bridge.register_group(group); !added) return added;
  }
  return {};
}

void CoreGroups::window_opened(const std::string& label, GtkWindow* window, WebKitWebView* view) {
  ShellWindow& entry = windows_.add(label, window, view);
  g_signal_connect(view, "load-changed", G_CALLBACK(&CoreGroups::on_load_changed), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(&CoreGroups::on_process_terminated),
                   this);
  menus_->window_opened(entry);
}

void CoreGroups::window_closed(const std::string& label) {
  // Looked up before the entry is removed below: the view is reached through it, to disconnect the
  // handlers.
  if (ShellWindow* window = windows_.find(label); window && WEBKIT_IS_WEB_VIEW(window->view)) {
    g_signal_handlers_disconnect_by_data(window->view, this);
  }
  menus_->window_closed(label);
  windows_.remove(label);
  pages_.forget(label);
}

void CoreGroups::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // Earlier load events leave the old page in place, and forgetting at the finish would drop what
  // the new page had already set up.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<CoreGroups*>(data)->forget_page_of(view);
}

void CoreGroups::on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                       gpointer data) {
  // The page died with its process: its channels, listeners and resources go with it.
  static_cast<CoreGroups*>(data)->forget_page_of(view);
}

// A view that is not in the registry forgets nothing.
void CoreGroups::forget_page_of(WebKitWebView* view) {
  for (const ShellWindow* window : windows_.all()) {
    if (window->view == view) pages_.forget(window->label);
  }
}

}  // namespace velmo::shell::gtk
