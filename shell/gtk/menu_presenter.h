// Menus on Linux: a GtkMenuBar at the top of a window, or a GtkMenu popped up over its web
// view. Activations become the "velmo://menu" event to the window; predefined items act
// natively (edit commands on the web view, window actions).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "shell/groups/menu_group.h"
#include "shell/groups/page_state.h"
#include "shell/gtk/window_registry.h"

namespace velmo::shell::gtk {

class GtkMenuPresenter final : public MenuPresenter,
                               public std::enable_shared_from_this<GtkMenuPresenter> {
 public:
  GtkMenuPresenter(WindowRegistry& windows, PageState& pages);

  void popup(std::shared_ptr<MenuNode> menu, std::string window, std::optional<Point> at,
             Responder respond) override;
  void set_window_menu(std::shared_ptr<MenuNode> menu, std::string window,
                       Responder respond) override;
  void set_app_menu(std::shared_ptr<MenuNode> menu, Responder respond) override;
  void changed() override;

  // Main thread: a window opened (it gets the application menu) or closed.
  void window_opened(ShellWindow& window);
  void window_closed(const std::string& label);

  // Main thread: an item was chosen.
  void activated(const std::string& window, const MenuSnapshot& item, bool checked);

 private:
  void show_bar(ShellWindow& window);  // main thread

  WindowRegistry& windows_;
  PageState& pages_;
  std::shared_ptr<MenuNode> app_menu_;                             // main thread
  std::map<std::string, std::shared_ptr<MenuNode>> window_menus_;  // main thread
};

// "CmdOrCtrl+Shift+K" as GTK writes it ("<Control><Shift>k"); empty when it cannot be read.
std::string gtk_accelerator_text(std::string_view accelerator);

}  // namespace velmo::shell::gtk
