// The shell's built-in command groups, their shared page state, and what they hear about
// windows; the same on every platform, over the backend contract.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "shell/backend.h"
#include "shell/bridge/command_bridge.h"
#include "shell/groups/menu_bars.h"
#include "shell/groups/menu_model.h"
#include "shell/groups/page_state.h"
#include "shell/launch_context.h"

namespace velmo::shell {

class CoreGroups {
 public:
  explicit CoreGroups(Backend& backend) : backend_(backend) {}
  CoreGroups(const CoreGroups&) = delete;
  CoreGroups& operator=(const CoreGroups&) = delete;

  // Registers "path", "event", "window", "webview", "app", "resources", "image", "menu" and
  // the internal channel group.
  std::expected<void, std::string> register_on(CommandBridge& bridge, const LaunchContext& context);

  // Main thread. A page's state goes when its web view commits another page or its web
  // process ends (page_left), or when the window closes.
  void window_opened(const std::string& label);
  void window_closed(const std::string& label);
  void page_left(const std::string& label) { pages_.forget(label); }

  PageState& pages() { return pages_; }

  // Main thread: the user chose `item` in a menu of `window`. A predefined item acts
  // natively; every other item (and a predefined one the platform cannot run) reaches the
  // window's pages as the "velmo://menu" event.
  void menu_activated(const std::string& window, const MenuSnapshot& item, bool checked);

 private:
  Backend& backend_;
  PageState pages_;
  std::shared_ptr<MenuBars> menus_;  // none on a platform that shows no menus
};

}  // namespace velmo::shell
