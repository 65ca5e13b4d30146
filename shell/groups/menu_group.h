// The "menu" group: menus built by pages, shown by the platform as a window's menu bar or as a
// context menu. Activations reach the page as the event "velmo://menu" (see docs/commands.md).
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "command/group_table.h"
#include "shell/groups/menu_bars.h"
#include "shell/groups/menu_model.h"
#include "shell/groups/page_state.h"

namespace velmo::shell {

inline constexpr std::string_view kMenuEvent = "velmo://menu";

class MenuGroup final : public TableGroup {
 public:
  // Without menu bars (a platform that shows no menus), the menus are built and kept as
  // usual, and showing one answers "not supported on this platform".
  MenuGroup(PageState& state, std::shared_ptr<MenuBars> bars);

 private:
  enum class Where { kFirst, kAt, kLast };
  // Changes one node's state; the error text is the call's.
  using Change = std::function<std::expected<void, std::string>(MenuNode& node)>;

  // One handler a command, on the worker thread that runs the call.
  CommandResult make(const CommandRequest& request, const CommandArgs& args);  // "new"
  CommandResult create_default(const CommandRequest& request, const CommandArgs& args);
  CommandResult insert(const CommandRequest& request, const CommandArgs& args, Where where);
  CommandResult remove(const CommandRequest& request, const CommandArgs& args);
  CommandResult remove_at(const CommandRequest& request, const CommandArgs& args);
  CommandResult items(const CommandRequest& request, const CommandArgs& args);
  CommandResult get(const CommandRequest& request, const CommandArgs& args);
  CommandResult text(const CommandRequest& request, const CommandArgs& args);
  CommandResult is_enabled(const CommandRequest& request, const CommandArgs& args);
  CommandResult is_checked(const CommandRequest& request, const CommandArgs& args);
  CommandResult change(const CommandRequest& request, const CommandArgs& args, const Change& apply);
  CommandResult set_text(const CommandRequest& request, const CommandArgs& args);
  CommandResult set_enabled(const CommandRequest& request, const CommandArgs& args);
  CommandResult set_checked(const CommandRequest& request, const CommandArgs& args);
  CommandResult set_accelerator(const CommandRequest& request, const CommandArgs& args);
  CommandResult set_icon(const CommandRequest& request, const CommandArgs& args);
  // Showing menus: answered by the menu bars once shown.
  void popup(const CommandRequest& request, const CommandArgs& args, Responder respond);
  void set_as_window_menu(const CommandRequest& request, const CommandArgs& args,
                          Responder respond);
  void set_as_app_menu(const CommandRequest& request, const CommandArgs& args, Responder respond);
  void changed() const;

  PageState& state_;
  std::shared_ptr<MenuBars> bars_;
};

}  // namespace velmo::shell
