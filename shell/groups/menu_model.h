// Menus and their items as pages build them: a tree of nodes, each a resource of the page.
// One lock guards every menu, since a node may sit in more than one menu and the window's
// thread reads them while workers change them.
#pragma once

#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/command_group.h"
#include "shell/groups/resource_table.h"

namespace velmo::shell {

class ImageResource;

enum class MenuNodeKind { kMenu, kSubmenu, kItem, kCheck, kIcon, kPredefined, kSeparator };

std::string_view menu_kind_name(MenuNodeKind kind);
std::optional<MenuNodeKind> menu_kind_of(std::string_view name);

class MenuNode final : public Resource {
 public:
  MenuNode(MenuNodeKind node_kind, std::string id) : node_kind(node_kind), id(std::move(id)) {}
  std::string_view kind() const override {
    return node_kind == MenuNodeKind::kMenu || node_kind == MenuNodeKind::kSubmenu ? "menu"
                                                                                   : "menu item";
  }
  bool holds_items() const {
    return node_kind == MenuNodeKind::kMenu || node_kind == MenuNodeKind::kSubmenu;
  }

  // Fixed at creation, before the page learns the resource id.
  const MenuNodeKind node_kind;
  std::string id;  // what an activation reports
  ResourceId rid = 0;
  std::string predefined;  // kPredefined: "copy", "quit", ...

  // Guarded by menu_lock().
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<std::string> accelerator;
  std::shared_ptr<const ImageResource> icon;
  std::vector<std::shared_ptr<MenuNode>> items;
};

std::mutex& menu_lock();

// The predefined items this shell knows, with their default texts.
std::optional<std::string_view> predefined_text(std::string_view name);

// Puts `items` into `menu` at `position` (0 = first; size = last). Refuses what would make a
// menu contain itself and top-level menus as items. Caller holds menu_lock().
std::expected<void, std::string> insert_items(MenuNode& menu,
                                              const std::vector<std::shared_ptr<MenuNode>>& items,
                                              std::size_t position);

// A copy of a menu for showing it, taken under the lock.
struct MenuSnapshot {
  MenuNodeKind kind = MenuNodeKind::kItem;
  std::string id;
  ResourceId rid = 0;
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<std::string> accelerator;
  std::string predefined;
  std::shared_ptr<const ImageResource> icon;
  std::vector<MenuSnapshot> items;
  std::weak_ptr<MenuNode> node;  // for what an activation changes
};
MenuSnapshot snapshot(const std::shared_ptr<MenuNode>& node);

// A check item the user toggled: the model follows what the user sees.
void set_checked_by_user(const std::shared_ptr<MenuNode>& node, bool checked);

}  // namespace velmo::shell
