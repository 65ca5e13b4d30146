// Menus on the Chromium backend: the browser's window has no menu bar the shell can fill and
// the protocol shows no native menu, so no menu bar is shown and a context menu is refused as
// "not supported on this platform".
#pragma once

#include "shell/menu_presenter.h"

namespace velmo::shell::chromium {

class UnsupportedMenuPresenter final : public MenuPresenter {
 public:
  void show_bar(const std::string&, const MenuSnapshot&) override {}
  void take_bar_off(const std::string&) override {}
  std::expected<void, std::string> popup(const std::string& window, const MenuSnapshot& menu,
                                         std::optional<Point> at) override;
};

}  // namespace velmo::shell::chromium
