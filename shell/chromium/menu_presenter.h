// Menus on the Chromium backend: the browser's window has no menu bar the shell can fill and
// the protocol shows no native menu, so every menu command answers "not supported on this
// platform".
#pragma once

#include "shell/menu_presenter.h"

namespace velmo::shell::chromium {

class UnsupportedMenuPresenter final : public MenuPresenter {
 public:
  void popup(std::shared_ptr<MenuNode> menu, std::string window, std::optional<Point> at,
             Responder respond) override;
  void set_window_menu(std::shared_ptr<MenuNode> menu, std::string window,
                       Responder respond) override;
  void set_app_menu(std::shared_ptr<MenuNode> menu, Responder respond) override;
  void changed() override {}
  void window_opened(const std::string&) override {}
  void window_closed(const std::string&) override {}
};

}  // namespace velmo::shell::chromium
