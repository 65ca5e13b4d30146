#include "shell/groups/menu_model.h"

#include <algorithm>
#include <array>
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

bool contains(const MenuNode& menu, const MenuNode* wanted) {
  if (&menu == wanted) return true;
  return std::ranges::any_of(menu.items, [&](const auto& item) { return contains(*item, wanted); });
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

std::expected<void, std::string> insert_items(MenuNode& menu,
                                              const std::vector<std::shared_ptr<MenuNode>>& items,
                                              std::size_t position) {
  if (!menu.holds_items()) return std::unexpected("a menu item holds no items; use a submenu");
  if (position > menu.items.size()) {
    return std::unexpected("position " + std::to_string(position) +
                           " is past the end (the menu has " + std::to_string(menu.items.size()) +
                           " items)");
  }
  for (const auto& item : items) {
    if (item->node_kind == MenuNodeKind::kMenu) {
      return std::unexpected("a top-level menu cannot be an item; make a submenu");
    }
    if (contains(*item, &menu)) return std::unexpected("a menu cannot contain itself");
  }
  menu.items.insert(menu.items.begin() + static_cast<std::ptrdiff_t>(position), items.begin(),
                    items.end());
  return {};
}

MenuSnapshot snapshot(const std::shared_ptr<MenuNode>& shared) {
  const MenuNode& node = *shared;
  MenuSnapshot copy{.kind = node.node_kind,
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
  for (const auto& item : node.items) copy.items.push_back(snapshot(item));
  return copy;
}

void set_checked_by_user(const std::shared_ptr<MenuNode>& node, bool checked) {
  const std::scoped_lock lock(menu_lock());
  node->checked = checked;
}

}  // namespace velmo::shell
