/*
 * Wires the built-in command groups to one backend and one shared page state, and routes menu
 * choices. Registration creates the menu bars first, then the groups, and hands the groups to the
 * bridge. A chosen item comes back through a menu callback: it either runs as a native window
 * action or becomes an event on the page state's hub. Window and page changes clear the state kept
 * under that label.
 */
#include "shell/groups/core_groups.h"

#include <map>

#include "shell/groups/app_group.h"
#include "shell/groups/image_group.h"
#include "shell/groups/menu_group.h"
#include "shell/groups/page_groups.h"
#include "shell/groups/path_group.h"
#include "shell/groups/window_group.h"
#include "support/log/log.h"

namespace velmo::shell {
namespace {

// The native action of a predefined item; false when it has none ("about": the page shows
// its own) or the platform cannot run it, and the item is reported instead.
bool run_predefined(WindowBackend& window, std::string_view name) {
  // Names are matched exactly, including case: "selectAll" is found, "selectall" is not and ends
  // in the final false.
  static const std::map<std::string_view, EditCommand> kEditing = {
      {"copy", EditCommand::kCopy},   {"cut", EditCommand::kCut},
      {"paste", EditCommand::kPaste}, {"selectAll", EditCommand::kSelectAll},
      {"undo", EditCommand::kUndo},   {"redo", EditCommand::kRedo},
  };
  BackendResult<void> ran = unsupported();
  if (const auto found = kEditing.find(name); found != kEditing.end()) {
    ran = window.run_edit_command(found->second);
  } else if (name == "minimize") {
    ran = window.minimize();
  } else if (name == "maximize") {
    ran = window.toggle_maximize();
  } else if (name == "fullscreen") {
    ran = window.toggle_fullscreen();
  } else if (name == "closeWindow" || name == "quit") {
    // This shell has one window; closing it ends the run, as the close button does.
    ran = window.close();
  } else {
    return false;
  }
  // A failed action is logged and reported as false, which makes menu_activated send the item to
  // the page as an ordinary event.
  if (!ran) log::debug("menu item '" + std::string(name) + "': " + problem_text(ran.error()));
  return ran.has_value();
}

}  // namespace

std::expected<void, std::string> CoreGroups::register_on(CommandBridge& bridge,
                                                         const LaunchContext& context) {
  // Must come before the group list, since MenuGroup is given this same object. Two of the
  // callbacks capture this CoreGroups, so it has to be alive whenever they run.
  menus_ = MenuBars::create(
      [this](MenuActivation activated) { return backend_.menu_presenter(std::move(activated)); },
      // The backend, not this object: a worker's call may come while the groups are taken down.
      [&backend = backend_](std::function<void()> task) {
        return backend.run_on_main_thread(std::move(task));
      },
      [this](const std::string& window, const MenuSnapshot& item, bool checked) {
        menu_activated(window, item, checked);
      });
  const std::shared_ptr<CommandGroup> groups[] = {
      std::make_shared<PathGroup>(backend_.user_folders(context.app_definition.identifier)),
      std::make_shared<EventGroup>(pages_),
      std::make_shared<WindowGroup>(backend_),
      std::make_shared<WebviewGroup>(backend_),
      std::make_shared<AppCommandGroup>(context.product_info, context.app_definition.identifier,
                                        &pages_),
      std::make_shared<ResourcesGroup>(pages_),
      std::make_shared<ImageGroup>(pages_, backend_.image_decoder()),
      std::make_shared<MenuGroup>(pages_, menus_),
      std::make_shared<ChannelGroup>(pages_),
  };
  // The first refusal ends the loop and is returned; groups registered before it are not taken
  // back here.
  for (const auto& group : groups) {
    if (auto added = bridge.register_group(group); !added) return added;
  }
  return {};
}

void CoreGroups::window_opened(const std::string& label) {
  if (menus_) menus_->window_opened(label);
}

// Unlike page_left, this also tells the menus, because the window itself goes and not just its
// page.
void CoreGroups::window_closed(const std::string& label) {
  if (menus_) menus_->window_closed(label);
  pages_.forget(label);
}

void CoreGroups::menu_activated(const std::string& window, const MenuSnapshot& item, bool checked) {
  // The snapshot holds the node weakly, so the node may be gone by now; the event below is still
  // sent from the snapshot. The new state is stored before the event goes out, so a page that
  // reacts to it finds the node up to date.
  if (item.kind == MenuNodeKind::kCheck) {
    if (auto node = item.node.lock()) set_checked_by_user(node, checked);
  }
  if (item.kind == MenuNodeKind::kPredefined) {
    // A window that is no longer found, or an action that did not run, falls through to the event.
    WindowBackend* shown = backend_.find_window(window);
    if (shown && run_predefined(*shown, item.predefined)) return;
  }
  Json payload{{"id", item.id}, {"rid", item.rid}};
  // Only check items carry the state: one with id "wrap" and rid 7, just ticked, sends {"id":
  // "wrap", "rid": 7, "checked": true}.
  if (item.kind == MenuNodeKind::kCheck) payload["checked"] = checked;
  pages_.events.emit({.event = std::string(kMenuEvent),
                      .payload = std::move(payload),
                      .to = EventTarget{EventTarget::Kind::kWindow, window}});
}

}  // namespace velmo::shell
