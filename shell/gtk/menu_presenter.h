// Menus on Linux: a GtkMenuBar at the top of a window, or a GtkMenu popped up over its web
// view. Activations become the "velmo://menu" event to the window; predefined items act
// natively (edit commands on the web view, window actions).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/groups/menu_model.h"
#include "shell/gtk/window_backend.h"
#include "shell/menu_presenter.h"

namespace velmo::shell::gtk {

class GtkMenuPresenter final : public MenuPresenter,
                               public std::enable_shared_from_this<GtkMenuPresenter> {
 public:
  // The shell's open windows, on the main thread: one by label, and every label.
  struct Windows {
    std::function<GtkWindowBackend*(std::string_view label)> find;
    std::function<std::vector<std::string>()> labels;
  };
  GtkMenuPresenter(Windows windows, MenuActivation activated);

  void popup(std::shared_ptr<MenuNode> menu, std::string window, std::optional<Point> at,
             Responder respond) override;
  void set_window_menu(std::shared_ptr<MenuNode> menu, std::string window,
                       Responder respond) override;
  void set_app_menu(std::shared_ptr<MenuNode> menu, Responder respond) override;
  void changed() override;

  void window_opened(const std::string& label) override;
  void window_closed(const std::string& label) override;

  // Main thread: an item was chosen.
  void activated(const std::string& window, const MenuSnapshot& item, bool checked);

 private:
  void show_bar(const std::string& label, GtkWindowBackend& window);  // main thread

  Windows windows_;
  MenuActivation activated_;
  std::shared_ptr<MenuNode> app_menu_;                             // main thread
  std::map<std::string, std::shared_ptr<MenuNode>> window_menus_;  // main thread
};

// "CmdOrCtrl+Shift+K" as GTK writes it ("<Control><Shift>k"); empty when it cannot be read.
std::string gtk_accelerator_text(std::string_view accelerator);

}  // namespace velmo::shell::gtk
