#include "shell/groups/menu_model.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace velmo::shell {
namespace {

constexpr std::array<std::pair<std::string_view, MenuNodeKind>, 7> kKinds{{
    {"menu", MenuNodeKind::kMenu},
    {"submenu", MenuNodeKind::kSubmenu},
    {"item", MenuNodeKind::kItem},
    {"check", MenuNodeKind::kCheck},
    {"icon", MenuNodeKind::kIcon},
    {"predefined", MenuNodeKind::kPredefined},
    {"separator", MenuNodeKind::kSeparator},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kPredefined{{
    {"about", "About"},
    {"closeWindow", "Close Window"},
    {"copy", "Copy"},
    {"cut", "Cut"},
    {"fullscreen", "Toggle Full Screen"},
    {"minimize", "Minimize"},
    {"maximize", "Maximize"},
    {"paste", "Paste"},
    {"quit", "Quit"},
    {"redo", "Redo"},
    {"selectAll", "Select All"},
    {"undo", "Undo"},
}};

using NodePtr = std::shared_ptr<MenuNode>;

struct Counts {
  std::size_t shown_items = 0;
  std::size_t levels = 0;
};

// `menu` and every menu that holds it at any depth, `menu` first; holders that are gone are
// dropped on the way.
std::vector<NodePtr> with_holders(const NodePtr& menu) {
  std::vector<NodePtr> found{menu};
  std::unordered_set<const MenuNode*> seen{menu.get()};
  for (std::size_t next = 0; next < found.size(); ++next) {
    auto& holders = found[next]->holders;
    std::erase_if(holders, [](const std::weak_ptr<MenuNode>& holder) { return holder.expired(); });
    for (const auto& holder : holders) {
      if (NodePtr held = holder.lock(); held && seen.insert(held.get()).second) {
        found.push_back(std::move(held));
      }
    }
  }
  return found;
}

// What a menu shows with these items, each item's own counts taken from `counted` when it is
// there. Sums stop just past the bound, so no count wraps.
Counts count_items(const MenuNode& menu,
                   const std::unordered_map<const MenuNode*, Counts>& counted) {
  Counts counts{.shown_items = 0, .levels = 1};
  for (const auto& item : menu.items) {
    const auto found = counted.find(item.get());
    const Counts of_item = found != counted.end()
                               ? found->second
                               : Counts{.shown_items = item->shown_items, .levels = item->levels};
    counts.shown_items = std::min(counts.shown_items + 1 + of_item.shown_items, kMaxMenuItems + 1);
    counts.levels = std::max(counts.levels, of_item.levels + 1);
  }
  return counts;
}

// The counts of `menus` (a menu and its holders, as with_holders gives them) after the menu's
// items changed: each one after the items of it that are among them.
std::expected<std::unordered_map<const MenuNode*, Counts>, std::string> recount(
    const std::vector<NodePtr>& menus) {
  std::unordered_map<const MenuNode*, std::size_t> waiting;  // items still to count
  for (const auto& menu : menus) waiting.emplace(menu.get(), 0);
  for (const auto& menu : menus) {
    for (const auto& item : menu->items) {
      if (waiting.contains(item.get())) ++waiting[menu.get()];
    }
  }
  std::unordered_map<const MenuNode*, Counts> counted;
  std::vector<const MenuNode*> ready{menus.front().get()};
  while (!ready.empty()) {
    const MenuNode* menu = ready.back();
    ready.pop_back();
    const Counts counts = count_items(*menu, counted);
    if (counts.shown_items > kMaxMenuItems) {
      return std::unexpected("menu " + std::to_string(menu->rid) + " would show more than " +
                             std::to_string(kMaxMenuItems) +
                             " items (a submenu counts at each place it shows)");
    }
    if (counts.levels > kMaxMenuLevels) {
      return std::unexpected("menu " + std::to_string(menu->rid) + " would nest " +
                             std::to_string(counts.levels) + " levels of menus; at most " +
                             std::to_string(kMaxMenuLevels));
    }
    counted.emplace(menu, counts);
    for (const auto& holder : menu->holders) {
      const NodePtr held = holder.lock();
      if (!held) continue;
      if (auto found = waiting.find(held.get()); found != waiting.end() && --found->second == 0) {
        ready.push_back(held.get());
      }
    }
  }
  return counted;
}

void keep_counts(const std::unordered_map<const MenuNode*, Counts>& counted,
                 const std::vector<NodePtr>& menus) {
  for (const auto& menu : menus) {
    if (const auto found = counted.find(menu.get()); found != counted.end()) {
      menu->shown_items = found->second.shown_items;
      menu->levels = found->second.levels;
    }
  }
}

MenuSnapshot copy_of(const NodePtr& shared) {
  const MenuNode& node = *shared;
  return MenuSnapshot{.kind = node.node_kind,
                      .id = node.id,
                      .rid = node.rid,
                      .text = node.text,
                      .enabled = node.enabled,
                      .checked = node.checked,
                      .accelerator = node.accelerator,
                      .predefined = node.predefined,
                      .icon = node.icon,
                      .items = {},
                      .node = shared};
}

}  // namespace

std::string_view menu_kind_name(MenuNodeKind kind) {
  for (const auto& [name, value] : kKinds) {
    if (value == kind) return name;
  }
  return "item";
}

std::optional<MenuNodeKind> menu_kind_of(std::string_view name) {
  for (const auto& [text, value] : kKinds) {
    if (text == name) return value;
  }
  return std::nullopt;
}

std::mutex& menu_lock() {
  static std::mutex lock;
  return lock;
}

std::optional<std::string_view> predefined_text(std::string_view name) {
  for (const auto& [key, text] : kPredefined) {
    if (key == name) return text;
  }
  return std::nullopt;
}

std::expected<void, std::string> insert_items(const NodePtr& menu,
                                              const std::vector<NodePtr>& items,
                                              std::size_t position) {
  if (!menu->holds_items()) return std::unexpected("a menu item holds no items; use a submenu");
  if (position > menu->items.size()) {
    return std::unexpected("position " + std::to_string(position) +
                           " is past the end (the menu has " + std::to_string(menu->items.size()) +
                           " items)");
  }
  const std::vector<NodePtr> menus = with_holders(menu);
  std::unordered_set<const MenuNode*> above;
  for (const auto& held : menus) above.insert(held.get());
  std::unordered_set<const MenuNode*> named;
  std::unordered_set<const MenuNode*> present;
  for (const auto& item : menu->items) present.insert(item.get());
  for (const auto& item : items) {
    if (item->node_kind == MenuNodeKind::kMenu) {
      return std::unexpected("a top-level menu cannot be an item; make a submenu");
    }
    // The menu itself or one that holds it would then hold itself.
    if (above.contains(item.get())) return std::unexpected("a menu cannot contain itself");
    if (!named.insert(item.get()).second) {
      return std::unexpected("\"items\" names item " + std::to_string(item->rid) + " twice");
    }
    if (present.contains(item.get())) {
      return std::unexpected("item " + std::to_string(item->rid) + " is already in menu " +
                             std::to_string(menu->rid));
    }
  }
  const auto at = menu->items.begin() + static_cast<std::ptrdiff_t>(position);
  menu->items.insert(at, items.begin(), items.end());
  const auto counted = recount(menus);
  if (!counted) {
    const auto first = menu->items.begin() + static_cast<std::ptrdiff_t>(position);
    menu->items.erase(first, first + static_cast<std::ptrdiff_t>(items.size()));
    return std::unexpected(counted.error());
  }
  keep_counts(*counted, menus);
  for (const auto& item : items) {
    std::erase_if(item->holders,
                  [](const std::weak_ptr<MenuNode>& held) { return held.expired(); });
    item->holders.push_back(menu);
  }
  return {};
}

NodePtr remove_item_at(const NodePtr& menu, std::size_t position) {
  const auto at = menu->items.begin() + static_cast<std::ptrdiff_t>(position);
  NodePtr removed = std::move(*at);
  menu->items.erase(at);
  auto& holders = removed->holders;
  const auto holder = std::ranges::find_if(
      holders, [&](const std::weak_ptr<MenuNode>& held) { return held.lock() == menu; });
  if (holder != holders.end()) holders.erase(holder);
  const std::vector<NodePtr> menus = with_holders(menu);
  // Fewer items stay within the bounds.
  if (const auto counted = recount(menus)) keep_counts(*counted, menus);
  return removed;
}

const MenuNode* find_item(const MenuNode& menu, std::string_view id) {
  std::unordered_set<const MenuNode*> searched;
  // Items still to look at, the next one last.
  std::vector<const MenuNode*> next;
  const auto push_items = [&](const MenuNode& node) {
    for (auto item = node.items.rbegin(); item != node.items.rend(); ++item) {
      next.push_back(item->get());
    }
  };
  push_items(menu);
  while (!next.empty()) {
    const MenuNode* node = next.back();
    next.pop_back();
    if (node->id == id) return node;
    if (searched.insert(node).second) push_items(*node);
  }
  return nullptr;
}

MenuSnapshot snapshot(const NodePtr& shared) {
  MenuSnapshot root = copy_of(shared);
  // Each copy gets its items once, and its vector is not touched again, so the pointers to
  // copies waiting here stay valid.
  std::vector<std::pair<const MenuNode*, MenuSnapshot*>> open{{shared.get(), &root}};
  while (!open.empty()) {
    const auto [node, copy] = open.back();
    open.pop_back();
    copy->items.reserve(node->items.size());
    for (const auto& item : node->items) copy->items.push_back(copy_of(item));
    for (std::size_t i = 0; i < node->items.size(); ++i) {
      open.emplace_back(node->items[i].get(), &copy->items[i]);
    }
  }
  return root;
}

void set_checked_by_user(const std::shared_ptr<MenuNode>& node, bool checked) {
  const std::scoped_lock lock(menu_lock());
  node->checked = checked;
}

}  // namespace velmo::shell
