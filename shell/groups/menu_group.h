// The "menu" group: menus built by pages, shown by the platform as a window's menu bar or as a
// context menu. Activations reach the page as the event "velmo://menu" (see docs/commands.md).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "command/group_table.h"
#include "shell/groups/menu_model.h"
#include "shell/groups/page_state.h"
#include "shell/menu_presenter.h"

namespace velmo::shell {

inline constexpr std::string_view kMenuEvent = "velmo://menu";

class MenuGroup final : public TableGroup {
 public:
  MenuGroup(PageState& state, std::shared_ptr<MenuPresenter> presenter);
};

}  // namespace velmo::shell
