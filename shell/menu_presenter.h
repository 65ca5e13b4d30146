// How a platform shows the menus pages build: as a window's menu bar or as a context menu.
// Which menu each window shows, the hop to the main thread and the answers to the pages' calls
// are the menu bars' (shell/groups/menu_bars.h); a presenter only shows. The menu model
// (MenuNode, MenuSnapshot) belongs to the menu group; here it is only named.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace velmo::shell {

struct MenuSnapshot;

// Main thread only.
class MenuPresenter {
 public:
  virtual ~MenuPresenter() = default;
  struct Point {
    double x = 0;
    double y = 0;
  };
  // `menu` becomes the menu bar of the open window `window`, in place of the one it shows.
  virtual void show_bar(const std::string& window, const MenuSnapshot& menu) = 0;
  // The window shows no menu bar; nothing when it shows none or is gone.
  virtual void take_bar_off(const std::string& window) = 0;
  // Puts `menu` on screen over the open window `window`: at `at` (logical pixels in its web
  // view) or, absent, at the pointer. Returns once the menu is built and on its way to the
  // screen, never waiting for the user's choice (that comes as an activation); the error
  // says why it cannot be shown ("the window is not shown").
  virtual std::expected<void, std::string> popup(const std::string& window,
                                                 const MenuSnapshot& menu,
                                                 std::optional<Point> at) = 0;
};

// What the presenter calls on the main thread when the user chose `item` of a menu shown in
// `window` (the item as it was when the menu was built).
using MenuActivation = std::function<void(const std::string& window, const MenuSnapshot& item)>;

}  // namespace velmo::shell
