// The "menu" group: menus built by pages, shown by the platform as a window's menu bar or as a
// context menu. Activations reach the page as the event "velmo://menu" (see docs/commands.md).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "command/group_table.h"
#include "shell/groups/menu_model.h"
#include "shell/groups/page_state.h"

namespace velmo::shell {

inline constexpr std::string_view kMenuEvent = "velmo://menu";

// Shows menus; each call answers through `respond` once it is done (on the window's thread).
class MenuPresenter {
 public:
  virtual ~MenuPresenter() = default;
  struct Point {
    double x = 0;
    double y = 0;
  };
  // `at`: logical pixels in the window's client area; absent: at the pointer.
  virtual void popup(std::shared_ptr<MenuNode> menu, std::string window, std::optional<Point> at,
                     Responder respond) = 0;
  virtual void set_window_menu(std::shared_ptr<MenuNode> menu, std::string window,
                               Responder respond) = 0;
  // The menu bar of every window, also of those opened later.
  virtual void set_app_menu(std::shared_ptr<MenuNode> menu, Responder respond) = 0;
  // A menu that may be on screen changed: shown menus are rebuilt.
  virtual void changed() = 0;
};

class MenuGroup final : public TableGroup {
 public:
  MenuGroup(PageState& state, std::shared_ptr<MenuPresenter> presenter);
};

}  // namespace velmo::shell
