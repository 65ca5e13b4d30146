// Menus and their items as pages build them: a tree of nodes, each a resource of the page.
// One lock guards every menu, since a node may sit in more than one menu and the window's
// thread reads them while workers change them.
//
// A node may sit in several menus, so a few small calls could build a menu that shows a
// submenu a billion times or nests without end. Every change is therefore bounded: no menu
// lists one node twice, shows more than kMaxMenuItems items (a submenu counted at each place
// it shows) or nests more than kMaxMenuLevels levels, and no walk of the model recurses.
#pragma once

#include <cstddef>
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

// Far beyond what any application's menu bar or context menu shows.
inline constexpr std::size_t kMaxMenuItems = 10'000;
inline constexpr std::size_t kMaxMenuLevels = 32;

enum class MenuNodeKind { kMenu, kSubmenu, kItem, kCheck, kIcon, kPredefined, kSeparator };

std::string_view menu_kind_name(MenuNodeKind kind);
std::optional<MenuNodeKind> menu_kind_of(std::string_view name);

class MenuNode final : public Resource {
 public:
  MenuNode(MenuNodeKind node_kind, std::string id) : node_kind(node_kind), id(std::move(id)) {
    if (holds_items()) levels = 1;
  }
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
  // Changed only through insert_items and remove_item_at, which keep the fields below.
  std::vector<std::shared_ptr<MenuNode>> items;
  // The menus that list this node, once for each; kept for the bounds of the menus above.
  std::vector<std::weak_ptr<MenuNode>> holders;
  // The items this node shows, a submenu's counted at each place it shows, and the levels of
  // menus it opens (0 for an item, 1 for a menu of items).
  std::size_t shown_items = 0;
  std::size_t levels = 0;
};

std::mutex& menu_lock();

// The predefined items this shell knows, with their default texts.
std::optional<std::string_view> predefined_text(std::string_view name);

// Puts `items` into `menu` at `position` (0 = first; size = last). Refuses, changing nothing,
// top-level menus as items, an item named twice or already in the menu, what would make a menu
// contain itself, and what would take this menu or any menu holding it beyond kMaxMenuItems or
// kMaxMenuLevels. Caller holds menu_lock().
std::expected<void, std::string> insert_items(const std::shared_ptr<MenuNode>& menu,
                                              const std::vector<std::shared_ptr<MenuNode>>& items,
                                              std::size_t position);

// Takes the item at `position` (below the menu's size) out of `menu`. Caller holds menu_lock().
std::shared_ptr<MenuNode> remove_item_at(const std::shared_ptr<MenuNode>& menu,
                                         std::size_t position);

// The first node under `menu` with the page's `id`, depth first; a submenu that shows more
// than once is searched once. Caller holds menu_lock().
const MenuNode* find_item(const MenuNode& menu, std::string_view id);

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
// Its size and depth are the model's bounds (see kMaxMenuItems and kMaxMenuLevels).
MenuSnapshot snapshot(const std::shared_ptr<MenuNode>& node);

// A check item the user toggled: the model follows what the user sees.
void set_checked_by_user(const std::shared_ptr<MenuNode>& node, bool checked);

}  // namespace velmo::shell
