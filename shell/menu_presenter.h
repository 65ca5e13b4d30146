// How a platform shows the menus pages build: as a window's menu bar or as a context menu.
// The menu model (MenuNode, MenuSnapshot) belongs to the menu group; here it is only named.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "command/command_group.h"

namespace velmo::shell {

class MenuNode;
struct MenuSnapshot;

// Each call answers through `respond` once it is done (on the main thread). Calls come from
// worker threads; window_opened() and window_closed() from the main thread.
class MenuPresenter {
 public:
  virtual ~MenuPresenter() = default;
  struct Point {
    double x = 0;
    double y = 0;
  };
  // `at`: logical pixels in the window's web view; absent: at the pointer. An unknown window
  // is an error naming the command ("Command plugin:menu|popup: no window labelled ...").
  virtual void popup(std::shared_ptr<MenuNode> menu, std::string window, std::optional<Point> at,
                     Responder respond) = 0;
  virtual void set_window_menu(std::shared_ptr<MenuNode> menu, std::string window,
                               Responder respond) = 0;
  // The menu bar of every window without its own, also of those opened later.
  virtual void set_app_menu(std::shared_ptr<MenuNode> menu, Responder respond) = 0;
  // A menu that may be on screen changed: shown menus are rebuilt.
  virtual void changed() = 0;
  // Main thread: a window opened (it gets the application menu) or closed.
  virtual void window_opened(const std::string& window) = 0;
  virtual void window_closed(const std::string& window) = 0;
};

// What the presenter calls on the main thread when the user chose an item of a menu shown in
// `window`; `checked` is a check item's state after the click. It acts on predefined items
// and sends the page its "velmo://menu" event.
using MenuActivation =
    std::function<void(const std::string& window, const MenuSnapshot& item, bool checked)>;

}  // namespace velmo::shell
