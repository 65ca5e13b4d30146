// Menus on Linux: a GtkMenuBar at the top of a window, or a GtkMenu popped up over its web
// view. A chosen item goes to the activation callback (menu_bars.h says what follows).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/groups/menu_model.h"
#include "shell/gtk/window_backend.h"
#include "shell/menu_presenter.h"
#include "support/handle/lease.h"

namespace velmo::shell::gtk {

class GtkMenuPresenter final : public MenuPresenter {
 public:
  // The shell's open window labelled so, on the main thread; null when there is none.
  using FindWindow = std::function<GtkWindowBackend*(std::string_view label)>;
  GtkMenuPresenter(FindWindow find, MenuActivation activated);

  void show_bar(const std::string& window, const MenuSnapshot& menu) override;
  void take_bar_off(const std::string& window) override;
  std::expected<void, std::string> popup(const std::string& window, const MenuSnapshot& menu,
                                         std::optional<Point> at) override;

  // Main thread: an item was chosen.
  void activated(const std::string& window, const MenuSnapshot& item);

 private:
  FindWindow find_;
  MenuActivation activated_;
  // What the menu items' activate handlers hold: a menu may outlive its presenter.
  handle::Lease<GtkMenuPresenter> lease_{*this};
};

// "CmdOrCtrl+Shift+K" as GTK writes it ("<Control><Shift>k"); empty when it cannot be read.
std::string gtk_accelerator_text(std::string_view accelerator);

}  // namespace velmo::shell::gtk
