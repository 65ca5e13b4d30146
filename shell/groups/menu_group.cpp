#include "shell/groups/menu_group.h"

#include <limits>

#include "shell/groups/image_group.h"

namespace velmo::shell {
namespace {

constexpr std::int64_t kMaxId = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t kMaxPosition = std::numeric_limits<std::int32_t>::max();

using NodePtr = std::shared_ptr<MenuNode>;

std::expected<NodePtr, std::string> node_at(PageState& state, const CommandRequest& request,
                                            const CommandArgs& args, std::string_view key,
                                            bool menu_only = false) {
  auto rid = args.integer(key, 0, kMaxId);
  if (!rid) return std::unexpected(rid.error());
  auto node = state.resources.get_as<MenuNode>(request.webview_label, static_cast<ResourceId>(*rid),
                                               "menu or menu item");
  if (!node) return std::unexpected(args.error(node.error()));
  if (menu_only && !(*node)->holds_items()) {
    return std::unexpected(
        args.error("resource " + std::to_string(*rid) + " is a menu item, not a menu or submenu"));
  }
  return node;
}

std::expected<std::vector<NodePtr>, std::string> items_of(PageState& state,
                                                          const CommandRequest& request,
                                                          const CommandArgs& args) {
  const Json list = args.value("items");
  if (!list.is_array()) {
    return std::unexpected(args.error("argument \"items\" must be an array of item ids"));
  }
  std::vector<NodePtr> items;
  for (const Json& entry : list) {
    if (!entry.is_number_integer() || entry.get<std::int64_t>() < 0 ||
        entry.get<std::int64_t>() > kMaxId) {
      return std::unexpected(args.error("argument \"items\" must be an array of item ids"));
    }
    auto node = state.resources.get_as<MenuNode>(
        request.webview_label, static_cast<ResourceId>(entry.get<std::int64_t>()), "menu item");
    if (!node) return std::unexpected(args.error(node.error()));
    items.push_back(std::move(*node));
  }
  return items;
}

Json describe(const MenuNode& node) {
  return Json{{"rid", node.rid},
              {"id", node.id},
              {"kind", menu_kind_name(node.node_kind)},
              {"text", node.text}};
}

const MenuNode* find_id(const MenuNode& menu, std::string_view id) {
  for (const auto& item : menu.items) {
    if (item->id == id) return item.get();
    if (const auto* deeper = find_id(*item, id)) return deeper;
  }
  return nullptr;
}

NodePtr make_node(PageState& state, const std::string& webview, MenuNodeKind kind,
                  std::optional<std::string> id, std::string text) {
  auto node = std::make_shared<MenuNode>(kind, id.value_or(""));
  node->text = std::move(text);
  node->rid = state.resources.add(webview, node);
  // Nobody knows the resource id before this returns, so naming the node now is safe.
  if (!id) node->id = "item-" + std::to_string(node->rid);
  return node;
}

NodePtr predefined_node(PageState& state, const std::string& webview, std::string name) {
  auto node = make_node(state, webview, MenuNodeKind::kPredefined, std::nullopt,
                        std::string(predefined_text(name).value_or(name)));
  node->predefined = std::move(name);
  return node;
}

NodePtr submenu(PageState& state, const std::string& webview, std::string text,
                std::vector<NodePtr> items) {
  auto node = make_node(state, webview, MenuNodeKind::kSubmenu, std::nullopt, std::move(text));
  node->items = std::move(items);
  return node;
}

// What a user of a desktop program finds in a fresh menu bar.
NodePtr default_menu(PageState& state, const std::string& webview) {
  auto predefined = [&](std::string name) { return predefined_node(state, webview, name); };
  auto menu = make_node(state, webview, MenuNodeKind::kMenu, std::nullopt, "");
  menu->items = {
      submenu(state, webview, "File", {predefined("closeWindow"), predefined("quit")}),
      submenu(
          state, webview, "Edit",
          {predefined("undo"), predefined("redo"),
           make_node(state, webview, MenuNodeKind::kSeparator, std::nullopt, ""), predefined("cut"),
           predefined("copy"), predefined("paste"), predefined("selectAll")}),
      submenu(state, webview, "View", {predefined("fullscreen")}),
      submenu(state, webview, "Window", {predefined("minimize"), predefined("maximize")}),
      submenu(state, webview, "Help", {predefined("about")}),
  };
  return menu;
}

}  // namespace

MenuGroup::MenuGroup(PageState& state, std::shared_ptr<MenuPresenter> presenter)
    : TableGroup("menu") {
  add("new", [&state](const CommandRequest& request, const CommandArgs& args) -> CommandResult {
    auto kind_name = args.optional_string("kind");
    if (!kind_name) return std::unexpected(kind_name.error());
    const auto kind = menu_kind_of(kind_name->value_or("item"));
    if (!kind) {
      return std::unexpected(args.error(
          "argument \"kind\" must be one of menu, submenu, item, check, icon, predefined, "
          "separator"));
    }
    auto id = args.optional_string("id");
    if (!id) return std::unexpected(id.error());
    auto text = args.optional_string("text");
    if (!text) return std::unexpected(text.error());
    auto enabled = args.optional_boolean("enabled");
    if (!enabled) return std::unexpected(enabled.error());
    auto checked = args.optional_boolean("checked");
    if (!checked) return std::unexpected(checked.error());
    auto accelerator = args.optional_string("accelerator");
    if (!accelerator) return std::unexpected(accelerator.error());
    std::string predefined;
    if (*kind == MenuNodeKind::kPredefined) {
      auto name = args.string("predefined");
      if (!name) return std::unexpected(name.error());
      if (!predefined_text(*name)) {
        return std::unexpected(args.error(
            "unknown predefined item \"" + *name +
            "\"; known: about, closeWindow, copy, cut, fullscreen, minimize, maximize, paste, "
            "quit, redo, selectAll, undo"));
      }
      predefined = *name;
    }
    std::shared_ptr<const ImageResource> icon;
    if (args.has("icon")) {
      auto rid = args.integer("icon", 0, kMaxId);
      if (!rid) return std::unexpected(rid.error());
      auto image = state.resources.get_as<ImageResource>(request.webview_label,
                                                         static_cast<ResourceId>(*rid), "image");
      if (!image) return std::unexpected(args.error(image.error()));
      icon = std::move(*image);
    }
    std::vector<NodePtr> items;
    if (args.has("items")) {
      auto read = items_of(state, request, args);
      if (!read) return std::unexpected(read.error());
      items = std::move(*read);
    }
    if (!items.empty() && *kind != MenuNodeKind::kMenu && *kind != MenuNodeKind::kSubmenu) {
      return std::unexpected(args.error("only a menu or a submenu holds items"));
    }
    std::string shown =
        text->value_or(predefined.empty() ? "" : std::string(*predefined_text(predefined)));
    NodePtr node = make_node(state, request.webview_label, *kind, std::move(*id), std::move(shown));
    const std::scoped_lock lock(menu_lock());
    node->predefined = std::move(predefined);
    node->enabled = enabled->value_or(true);
    node->checked = checked->value_or(false);
    node->accelerator = std::move(*accelerator);
    node->icon = std::move(icon);
    if (items.empty()) return Json{{"rid", node->rid}, {"id", node->id}};
    if (auto added = insert_items(*node, items, 0); !added) {
      (void)state.resources.close(request.webview_label, node->rid);
      return std::unexpected(args.error(added.error()));
    }
    return Json{{"rid", node->rid}, {"id", node->id}};
  });
  add("create_default",
      [&state](const CommandRequest& request, const CommandArgs&) -> CommandResult {
        const NodePtr menu = default_menu(state, request.webview_label);
        return Json{{"rid", menu->rid}, {"id", menu->id}};
      });

  auto add_insert = [&](const char* command, int where) {
    add(command,
        [&state, presenter, where](const CommandRequest& request,
                                   const CommandArgs& args) -> CommandResult {
          auto menu = node_at(state, request, args, "rid", true);
          if (!menu) return std::unexpected(menu.error());
          auto items = items_of(state, request, args);
          if (!items) return std::unexpected(items.error());
          std::optional<std::int64_t> position;
          if (where == 0) {
            auto read = args.integer("position", 0, kMaxPosition);
            if (!read) return std::unexpected(read.error());
            position = *read;
          }
          {
            const std::scoped_lock lock(menu_lock());
            const std::size_t at = where < 0   ? 0
                                   : where > 0 ? (*menu)->items.size()
                                               : static_cast<std::size_t>(*position);
            if (auto added = insert_items(**menu, *items, at); !added) {
              return std::unexpected(args.error(added.error()));
            }
          }
          presenter->changed();
          return Json(nullptr);
        });
  };
  add_insert("prepend", -1);
  add_insert("insert", 0);
  add_insert("append", 1);

  add("remove",
      [&state, presenter](const CommandRequest& request, const CommandArgs& args) -> CommandResult {
        auto menu = node_at(state, request, args, "rid", true);
        if (!menu) return std::unexpected(menu.error());
        auto item = node_at(state, request, args, "item");
        if (!item) return std::unexpected(item.error());
        {
          const std::scoped_lock lock(menu_lock());
          auto& items = (*menu)->items;
          const auto found = std::ranges::find(items, *item);
          if (found == items.end()) {
            return std::unexpected(args.error("item " + std::to_string((*item)->rid) +
                                              " is not in menu " + std::to_string((*menu)->rid)));
          }
          items.erase(found);
        }
        presenter->changed();
        return Json(nullptr);
      });
  add("remove_at",
      [&state, presenter](const CommandRequest& request, const CommandArgs& args) -> CommandResult {
        auto menu = node_at(state, request, args, "rid", true);
        if (!menu) return std::unexpected(menu.error());
        auto position = args.integer("position", 0, kMaxPosition);
        if (!position) return std::unexpected(position.error());
        Json removed;
        {
          const std::scoped_lock lock(menu_lock());
          auto& items = (*menu)->items;
          if (static_cast<std::size_t>(*position) >= items.size()) {
            return std::unexpected(args.error("position " + std::to_string(*position) +
                                              " is past the end (the menu has " +
                                              std::to_string(items.size()) + " items)"));
          }
          removed = describe(*items[static_cast<std::size_t>(*position)]);
          items.erase(items.begin() + static_cast<std::ptrdiff_t>(*position));
        }
        presenter->changed();
        return removed;
      });
  add("items", [&state](const CommandRequest& request, const CommandArgs& args) -> CommandResult {
    auto menu = node_at(state, request, args, "rid", true);
    if (!menu) return std::unexpected(menu.error());
    const std::scoped_lock lock(menu_lock());
    Json list = Json::array();
    for (const auto& item : (*menu)->items) list.push_back(describe(*item));
    return list;
  });
  add("get", [&state](const CommandRequest& request, const CommandArgs& args) -> CommandResult {
    auto menu = node_at(state, request, args, "rid", true);
    if (!menu) return std::unexpected(menu.error());
    auto id = args.string("id");
    if (!id) return std::unexpected(id.error());
    const std::scoped_lock lock(menu_lock());
    const MenuNode* found = find_id(**menu, *id);
    return found ? describe(*found) : Json(nullptr);
  });

  // Getters and setters of one node's state.
  add("text", [&state](const CommandRequest& request, const CommandArgs& args) -> CommandResult {
    auto node = node_at(state, request, args, "rid");
    if (!node) return std::unexpected(node.error());
    const std::scoped_lock lock(menu_lock());
    return Json((*node)->text);
  });
  add("is_enabled",
      [&state](const CommandRequest& request, const CommandArgs& args) -> CommandResult {
        auto node = node_at(state, request, args, "rid");
        if (!node) return std::unexpected(node.error());
        const std::scoped_lock lock(menu_lock());
        return Json((*node)->enabled);
      });
  add("is_checked",
      [&state](const CommandRequest& request, const CommandArgs& args) -> CommandResult {
        auto node = node_at(state, request, args, "rid");
        if (!node) return std::unexpected(node.error());
        if ((*node)->node_kind != MenuNodeKind::kCheck) {
          return std::unexpected(args.error("only a check item is checked or not"));
        }
        const std::scoped_lock lock(menu_lock());
        return Json((*node)->checked);
      });
  auto setter = [&](const char* command, auto apply) {
    add(command,
        [&state, presenter, apply](const CommandRequest& request,
                                   const CommandArgs& args) -> CommandResult {
          auto node = node_at(state, request, args, "rid");
          if (!node) return std::unexpected(node.error());
          if (auto applied = apply(state, request, args, **node); !applied) {
            return std::unexpected(applied.error());
          }
          presenter->changed();
          return Json(nullptr);
        });
  };
  using Applied = std::expected<void, std::string>;
  setter("set_text",
         [](PageState&, const CommandRequest&, const CommandArgs& args, MenuNode& node) -> Applied {
           auto text = args.string("text");
           if (!text) return std::unexpected(text.error());
           const std::scoped_lock lock(menu_lock());
           node.text = std::move(*text);
           return {};
         });
  setter("set_enabled",
         [](PageState&, const CommandRequest&, const CommandArgs& args, MenuNode& node) -> Applied {
           auto enabled = args.boolean("enabled");
           if (!enabled) return std::unexpected(enabled.error());
           const std::scoped_lock lock(menu_lock());
           node.enabled = *enabled;
           return {};
         });
  setter("set_checked",
         [](PageState&, const CommandRequest&, const CommandArgs& args, MenuNode& node) -> Applied {
           if (node.node_kind != MenuNodeKind::kCheck) {
             return std::unexpected(args.error("only a check item can be checked"));
           }
           auto checked = args.boolean("checked");
           if (!checked) return std::unexpected(checked.error());
           const std::scoped_lock lock(menu_lock());
           node.checked = *checked;
           return {};
         });
  setter("set_accelerator",
         [](PageState&, const CommandRequest&, const CommandArgs& args, MenuNode& node) -> Applied {
           auto accelerator = args.optional_string("accelerator");
           if (!accelerator) return std::unexpected(accelerator.error());
           const std::scoped_lock lock(menu_lock());
           node.accelerator = std::move(*accelerator);
           return {};
         });
  setter("set_icon",
         [](PageState& state, const CommandRequest& request, const CommandArgs& args,
            MenuNode& node) -> Applied {
           if (node.node_kind != MenuNodeKind::kIcon) {
             return std::unexpected(args.error("only an icon item shows an icon"));
           }
           std::shared_ptr<const ImageResource> icon;
           if (args.has("icon")) {
             auto rid = args.integer("icon", 0, kMaxId);
             if (!rid) return std::unexpected(rid.error());
             auto image = state.resources.get_as<ImageResource>(
                 request.webview_label, static_cast<ResourceId>(*rid), "image");
             if (!image) return std::unexpected(args.error(image.error()));
             icon = std::move(*image);
           }
           const std::scoped_lock lock(menu_lock());
           node.icon = std::move(icon);
           return {};
         });

  // Showing menus.
  add_later("popup", [&state, presenter](const CommandRequest& request, const CommandArgs& args,
                                         Responder respond) {
    auto menu = node_at(state, request, args, "rid", true);
    if (!menu) return respond(std::unexpected(menu.error()));
    auto window = args.optional_string("window");
    if (!window) return respond(std::unexpected(window.error()));
    std::optional<MenuPresenter::Point> at;
    const Json position = args.value("position");
    if (!position.is_null()) {
      if (!position.is_object() || !position.contains("x") || !position.contains("y") ||
          !position["x"].is_number() || !position["y"].is_number()) {
        return respond(std::unexpected(
            args.error("argument \"position\" must be {\"x\": number, \"y\": number} in logical "
                       "pixels")));
      }
      at = MenuPresenter::Point{position["x"].get<double>(), position["y"].get<double>()};
    }
    presenter->popup(*menu, window->value_or(request.window_label), at, std::move(respond));
  });
  add_later("set_as_window_menu", [&state, presenter](const CommandRequest& request,
                                                      const CommandArgs& args, Responder respond) {
    auto menu = node_at(state, request, args, "rid", true);
    if (!menu) return respond(std::unexpected(menu.error()));
    auto window = args.optional_string("window");
    if (!window) return respond(std::unexpected(window.error()));
    presenter->set_window_menu(*menu, window->value_or(request.window_label), std::move(respond));
  });
  add_later("set_as_app_menu", [&state, presenter](const CommandRequest& request,
                                                   const CommandArgs& args, Responder respond) {
    auto menu = node_at(state, request, args, "rid", true);
    if (!menu) return respond(std::unexpected(menu.error()));
    presenter->set_app_menu(*menu, std::move(respond));
  });
  add_unsupported("set_as_help_menu_for_nsapp");
  add_unsupported("set_as_windows_menu_for_nsapp");
}

}  // namespace velmo::shell
