/*
 * Answers the pages' menu commands by editing a tree of shared menu nodes that live in the
 * resource table of the calling webview. A handler first turns resource ids and arguments into
 * nodes and values, then takes menu_lock() for the edit, and after releasing it calls changed() so
 * that the bars are built anew. Commands that put a menu on a window are passed to MenuBars with
 * their responder and are answered later. Argument errors return before the model is touched.
 */
#include "shell/groups/menu_group.h"

#include <limits>

#include "shell/groups/image_group.h"

namespace velmo::shell {
namespace {

// Ids beyond 4294967295 are refused before the cast to ResourceId.
constexpr std::int64_t kMaxId = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t kMaxPosition = std::numeric_limits<std::int32_t>::max();

using NodePtr = std::shared_ptr<MenuNode>;
using Applied = std::expected<void, std::string>;

// Looks the id up among the calling webview's resources. The shared pointer it returns keeps the
// node alive for the rest of the call, even if the resource is closed meanwhile. With `menu_only`,
// a node that cannot hold items is an error, so callers may use its `items` directly.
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

// All or nothing: the first bad entry ends the call with an error and no partial list. The order
// of the array is kept, an empty array gives an empty list, and an id given twice appears twice.
std::expected<std::vector<NodePtr>, std::string> items_of(PageState& state,
                                                          const CommandRequest& request,
                                                          const CommandArgs& args) {
  const Json list = args.value("items");
  if (!list.is_array()) {
    return std::unexpected(args.error("argument \"items\" must be an array of item ids"));
  }
  std::vector<NodePtr> items;
  for (const Json& entry : list) {
    // The type test must come first, since get() throws on a value that is not a number. An
    // unsigned number too large for 64 signed bits turns negative in the conversion and is refused
    // by the same test as -1.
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

// Reads fields that other threads may change, so callers hold menu_lock().
Json describe(const MenuNode& node) {
  return Json{{"rid", node.rid},
              {"id", node.id},
              {"kind", menu_kind_name(node.node_kind)},
              {"text", node.text}};
}

// Adds the node to the webview's table first, because a missing id is derived from the resource
// id: rid 7 gives "item-7". An id given as an empty string counts as given and is kept.
NodePtr make_node(PageState& state, const std::string& webview, MenuNodeKind kind,
                  std::optional<std::string> id, std::string text) {
  auto node = std::make_shared<MenuNode>(kind, id.value_or(""));
  node->text = std::move(text);
  node->rid = state.resources.add(webview, node);
  // Nobody knows the resource id before this returns, so naming the node now is safe.
  if (!id) node->id = "item-" + std::to_string(node->rid);
  return node;
}

// The text falls back to the name itself when the name has no predefined text. The name is moved
// into the node last, after the text has been copied from it.
NodePtr predefined_node(PageState& state, const std::string& webview, std::string name) {
  auto node = make_node(state, webview, MenuNodeKind::kPredefined, std::nullopt,
                        std::string(predefined_text(name).value_or(name)));
  node->predefined = std::move(name);
  return node;
}

// For the menus this group makes itself, which stay far within the model's bounds.
void with_items(const NodePtr& menu, const std::vector<NodePtr>& items) {
  // insert_items() takes no lock of its own here or in the commands below; its callers hold it.
  const std::scoped_lock lock(menu_lock());
  (void)insert_items(menu, items, 0);
}

NodePtr submenu(PageState& state, const std::string& webview, std::string text,
                std::vector<NodePtr> items) {
  auto node = make_node(state, webview, MenuNodeKind::kSubmenu, std::nullopt, std::move(text));
  with_items(node, items);
  return node;
}

// What a user of a desktop program finds in a fresh menu bar.
NodePtr default_menu(PageState& state, const std::string& webview) {
  auto predefined = [&](std::string name) { return predefined_node(state, webview, name); };
  auto menu = make_node(state, webview, MenuNodeKind::kMenu, std::nullopt, "");
  // The submenus are finished, each under its own short lock, before this call takes the lock for
  // the outer menu, so the lock is not taken twice at once. The braced list is evaluated from left
  // to right, so the nodes join the table in the order written, with a submenu's items ahead of
  // the submenu.
  with_items(
      menu, {
                submenu(state, webview, "File", {predefined("closeWindow"), predefined("quit")}),
                submenu(state, webview, "Edit",
                        {predefined("undo"), predefined("redo"),
                         make_node(state, webview, MenuNodeKind::kSeparator, std::nullopt, ""),
                         predefined("cut"), predefined("copy"), predefined("paste"),
                         predefined("selectAll")}),
                submenu(state, webview, "View", {predefined("fullscreen")}),
                submenu(state, webview, "Window", {predefined("minimize"), predefined("maximize")}),
                submenu(state, webview, "Help", {predefined("about")}),
            });
  return menu;
}

// The image rid in "icon", or none when the key is absent.
std::expected<std::shared_ptr<const ImageResource>, std::string> icon_at(
    PageState& state, const CommandRequest& request, const CommandArgs& args) {
  // Absence is a success with a null image, not an error: "new" makes a node without an icon, and
  // "set_icon" takes the icon away.
  if (!args.has("icon")) return nullptr;
  auto rid = args.integer("icon", 0, kMaxId);
  if (!rid) return std::unexpected(rid.error());
  auto image = state.resources.get_as<ImageResource>(request.webview_label,
                                                     static_cast<ResourceId>(*rid), "image");
  if (!image) return std::unexpected(args.error(image.error()));
  return std::shared_ptr<const ImageResource>(std::move(*image));
}

// What "new" reads before it makes anything: a call with a bad argument makes no node.
struct NewNode {
  MenuNodeKind kind = MenuNodeKind::kItem;
  std::optional<std::string> id;
  // Absent and empty differ: an absent text lets a predefined item's own text stand, while an
  // empty one is kept as the text.
  std::optional<std::string> text;
  std::optional<bool> enabled;
  std::optional<bool> checked;
  std::optional<std::string> accelerator;
  std::string predefined;
  std::shared_ptr<const ImageResource> icon;
  std::vector<NodePtr> items;
};

// Accepts only names that predefined_text() knows; make() relies on this when it dereferences that
// lookup without a test.
std::expected<std::string, std::string> predefined_name(const CommandArgs& args) {
  auto name = args.string("predefined");
  if (!name) return name;
  if (!predefined_text(*name)) {
    return std::unexpected(
        args.error("unknown predefined item \"" + *name +
                   "\"; known: about, closeWindow, copy, cut, fullscreen, minimize, maximize, "
                   "paste, quit, redo, selectAll, undo"));
  }
  return name;
}

// Reads the arguments in a fixed order and stops at the first mistake, so a page with several
// mistakes hears of one at a time. The resource table is only searched here, not added to.
std::expected<NewNode, std::string> read_new_node(PageState& state, const CommandRequest& request,
                                                  const CommandArgs& args) {
  NewNode read;
  auto kind_name = args.optional_string("kind");
  if (!kind_name) return std::unexpected(kind_name.error());
  // A call without "kind" makes a plain item.
  const auto kind = menu_kind_of(kind_name->value_or("item"));
  if (!kind) {
    return std::unexpected(
        args.error("argument \"kind\" must be one of menu, submenu, item, check, icon, "
                   "predefined, separator"));
  }
  read.kind = *kind;
  // In the order a page's mistakes are reported.
  for (auto [key, field] : {std::pair{"id", &read.id}, std::pair{"text", &read.text}}) {
    auto value = args.optional_string(key);
    if (!value) return std::unexpected(value.error());
    *field = std::move(*value);
  }
  for (auto [key, field] : {std::pair{"enabled", &read.enabled}, {"checked", &read.checked}}) {
    auto value = args.optional_boolean(key);
    if (!value) return std::unexpected(value.error());
    *field = *value;
  }
  auto accelerator = args.optional_string("accelerator");
  if (!accelerator) return std::unexpected(accelerator.error());
  read.accelerator = std::move(*accelerator);
  // For other kinds the "predefined" argument is not read, and the empty name left in `read` tells
  // make() that there is no predefined text to use.
  if (read.kind == MenuNodeKind::kPredefined) {
    auto name = predefined_name(args);
    if (!name) return std::unexpected(name.error());
    read.predefined = std::move(*name);
  }
  auto icon = icon_at(state, request, args);
  if (!icon) return std::unexpected(icon.error());
  read.icon = std::move(*icon);
  if (args.has("items")) {
    auto items = items_of(state, request, args);
    if (!items) return std::unexpected(items.error());
    read.items = std::move(*items);
  }
  // The test is on the list's content, not on the key: a check item with "items" [] passes, with
  // [3] it is refused.
  if (!read.items.empty() && read.kind != MenuNodeKind::kMenu &&
      read.kind != MenuNodeKind::kSubmenu) {
    return std::unexpected(args.error("only a menu or a submenu holds items"));
  }
  return read;
}

Json rid_and_id(const MenuNode& node) { return Json{{"rid", node.rid}, {"id", node.id}}; }

}  // namespace

// Registers the commands. The handlers capture `this`, so the group must stay at its address for
// as long as they can be called.
MenuGroup::MenuGroup(PageState& state, std::shared_ptr<MenuBars> bars)
    : TableGroup("menu"), state_(state), bars_(std::move(bars)) {
  auto on = [this](const char* command,
                   CommandResult (MenuGroup::*handler)(const CommandRequest&, const CommandArgs&)) {
    add(command, [this, handler](const CommandRequest& request, const CommandArgs& args) {
      return (this->*handler)(request, args);
    });
  };
  // For commands that finish on the main thread: the handler gets the responder and answers
  // through it instead of by its return value.
  auto later =
      [this](const char* command,
             void (MenuGroup::*handler)(const CommandRequest&, const CommandArgs&, Responder)) {
        add_later(command, [this, handler](const CommandRequest& request, const CommandArgs& args,
                                           Responder respond) {
          (this->*handler)(request, args, std::move(respond));
        });
      };
  on("new", &MenuGroup::make);
  on("create_default", &MenuGroup::create_default);
  // Three commands share one handler and differ only in the place captured with each.
  for (const auto& [command, where] :
       {std::pair{"prepend", Where::kFirst}, {"insert", Where::kAt}, {"append", Where::kLast}}) {
    add(command, [this, where](const CommandRequest& request, const CommandArgs& args) {
      return insert(request, args, where);
    });
  }
  on("remove", &MenuGroup::remove);
  on("remove_at", &MenuGroup::remove_at);
  on("items", &MenuGroup::items);
  on("get", &MenuGroup::get);
  on("text", &MenuGroup::text);
  on("is_enabled", &MenuGroup::is_enabled);
  on("is_checked", &MenuGroup::is_checked);
  on("set_text", &MenuGroup::set_text);
  on("set_enabled", &MenuGroup::set_enabled);
  on("set_checked", &MenuGroup::set_checked);
  on("set_accelerator", &MenuGroup::set_accelerator);
  on("set_icon", &MenuGroup::set_icon);
  // The three handlers use `bars_` without a null test, which holds because they are registered
  // only when it is set. Without bars the other commands still work on the model.
  if (bars_) {
    later("popup", &MenuGroup::popup);
    later("set_as_window_menu", &MenuGroup::set_as_window_menu);
    later("set_as_app_menu", &MenuGroup::set_as_app_menu);
  } else {
    for (const char* command : {"popup", "set_as_window_menu", "set_as_app_menu"}) {
      add_unsupported(command);
    }
  }
  // Registered as unsupported whether or not there are bars.
  add_unsupported("set_as_help_menu_for_nsapp");
  add_unsupported("set_as_windows_menu_for_nsapp");
}

// Checks the whole call before it makes the node. It does not call changed(), as no window can yet
// show a menu made in this call.
CommandResult MenuGroup::make(const CommandRequest& request, const CommandArgs& args) {
  auto read = read_new_node(state_, request, args);
  if (!read) return std::unexpected(read.error());
  // The page's text comes first, then the predefined item's own text, then an empty string. This
  // must run before `predefined` is moved into the node below.
  std::string shown = read->text.value_or(
      read->predefined.empty() ? "" : std::string(*predefined_text(read->predefined)));
  NodePtr node =
      make_node(state_, request.webview_label, read->kind, std::move(read->id), std::move(shown));
  const std::scoped_lock lock(menu_lock());
  node->predefined = std::move(read->predefined);
  node->enabled = read->enabled.value_or(true);
  node->checked = read->checked.value_or(false);
  node->accelerator = std::move(read->accelerator);
  node->icon = std::move(read->icon);
  if (read->items.empty()) return rid_and_id(*node);
  // The node is already in the table at this point, so when its items are refused it is closed
  // again; otherwise the page would get an error and the table would keep a node whose id it never
  // learned.
  if (auto added = insert_items(node, read->items, 0); !added) {
    (void)state_.resources.close(request.webview_label, node->rid);
    return std::unexpected(args.error(added.error()));
  }
  return rid_and_id(*node);
}

CommandResult MenuGroup::create_default(const CommandRequest& request, const CommandArgs&) {
  return rid_and_id(*default_menu(state_, request.webview_label));
}

// Resolves the menu, the items and the position before it locks, so a bad argument leaves the menu
// as it was. "position" is read for "insert" alone; "prepend" and "append" ignore it.
CommandResult MenuGroup::insert(const CommandRequest& request, const CommandArgs& args,
                                Where where) {
  auto menu = node_at(state_, request, args, "rid", true);
  if (!menu) return std::unexpected(menu.error());
  auto items = items_of(state_, request, args);
  if (!items) return std::unexpected(items.error());
  std::int64_t position = 0;
  if (where == Where::kAt) {
    auto read = args.integer("position", 0, kMaxPosition);
    if (!read) return std::unexpected(read.error());
    position = *read;
  }
  {
    const std::scoped_lock lock(menu_lock());
    // The size is read under the same lock as the insertion, so two appends at once cannot work
    // from an outdated end. In a menu of 3 items, "prepend" gives 0, "append" gives 3, and
    // "insert" with position 1 gives 1. A position past the end is not caught here but left to
    // insert_items().
    const std::size_t at = where == Where::kFirst  ? 0
                           : where == Where::kLast ? (*menu)->items.size()
                                                   : static_cast<std::size_t>(position);
    if (auto added = insert_items(*menu, *items, at); !added) {
      return std::unexpected(args.error(added.error()));
    }
  }
  // Must stay outside the locked block: on the main thread the task may run at once, and it takes
  // menu_lock() itself to make its snapshots.
  changed();
  return Json(nullptr);
}

CommandResult MenuGroup::remove(const CommandRequest& request, const CommandArgs& args) {
  auto menu = node_at(state_, request, args, "rid", true);
  if (!menu) return std::unexpected(menu.error());
  auto item = node_at(state_, request, args, "item");
  if (!item) return std::unexpected(item.error());
  {
    const std::scoped_lock lock(menu_lock());
    auto& items = (*menu)->items;
    // Compares node pointers among the menu's direct items. For a menu that holds "File", which
    // holds "Quit", removing "Quit" by the outer menu's id is an error; the id of "File" is
    // needed.
    const auto found = std::ranges::find(items, *item);
    if (found == items.end()) {
      return std::unexpected(args.error("item " + std::to_string((*item)->rid) +
                                        " is not in menu " + std::to_string((*menu)->rid)));
    }
    (void)remove_item_at(*menu, static_cast<std::size_t>(found - items.begin()));
  }
  changed();
  return Json(nullptr);
}

CommandResult MenuGroup::remove_at(const CommandRequest& request, const CommandArgs& args) {
  auto menu = node_at(state_, request, args, "rid", true);
  if (!menu) return std::unexpected(menu.error());
  auto position = args.integer("position", 0, kMaxPosition);
  if (!position) return std::unexpected(position.error());
  Json removed;
  {
    const std::scoped_lock lock(menu_lock());
    auto& items = (*menu)->items;
    // The last valid position is size - 1: with 3 items, 2 is removed and 3 is refused, and an
    // empty menu refuses even 0. The cast is exact, as integer() has already ruled out negative
    // numbers. Test and removal share one lock, so the size cannot change between them.
    if (static_cast<std::size_t>(*position) >= items.size()) {
      return std::unexpected(args.error("position " + std::to_string(*position) +
                                        " is past the end (the menu has " +
                                        std::to_string(items.size()) + " items)"));
    }
    // Described while the lock is held, as the page may still have the item's id and set its text
    // from another call.
    removed = describe(*remove_item_at(*menu, static_cast<std::size_t>(*position)));
  }
  changed();
  return removed;
}

// Lists the direct items in menu order; a submenu appears as one entry, without its own items.
CommandResult MenuGroup::items(const CommandRequest& request, const CommandArgs& args) {
  auto menu = node_at(state_, request, args, "rid", true);
  if (!menu) return std::unexpected(menu.error());
  const std::scoped_lock lock(menu_lock());
  Json list = Json::array();
  for (const auto& item : (*menu)->items) list.push_back(describe(*item));
  return list;
}

CommandResult MenuGroup::get(const CommandRequest& request, const CommandArgs& args) {
  auto menu = node_at(state_, request, args, "rid", true);
  if (!menu) return std::unexpected(menu.error());
  auto id = args.string("id");
  if (!id) return std::unexpected(id.error());
  const std::scoped_lock lock(menu_lock());
  // A plain pointer into the tree, valid only while the lock keeps others from removing items, so
  // the answer is built before it is released. An id that is not found answers null, not an error.
  const MenuNode* found = find_item(**menu, *id);
  return found ? describe(*found) : Json(nullptr);
}

CommandResult MenuGroup::text(const CommandRequest& request, const CommandArgs& args) {
  auto node = node_at(state_, request, args, "rid");
  if (!node) return std::unexpected(node.error());
  // The text is copied into the answer under the lock, as set_text() may replace it from another
  // thread.
  const std::scoped_lock lock(menu_lock());
  return Json((*node)->text);
}

CommandResult MenuGroup::is_enabled(const CommandRequest& request, const CommandArgs& args) {
  auto node = node_at(state_, request, args, "rid");
  if (!node) return std::unexpected(node.error());
  const std::scoped_lock lock(menu_lock());
  return Json((*node)->enabled);
}

CommandResult MenuGroup::is_checked(const CommandRequest& request, const CommandArgs& args) {
  auto node = node_at(state_, request, args, "rid");
  if (!node) return std::unexpected(node.error());
  // Read without the lock: nothing in this group changes a node's kind once make_node() has set
  // it.
  if ((*node)->node_kind != MenuNodeKind::kCheck) {
    return std::unexpected(args.error("only a check item is checked or not"));
  }
  const std::scoped_lock lock(menu_lock());
  return Json((*node)->checked);
}

// The shared path of the setters. `apply` gets the node unlocked, checks its arguments and takes
// the lock itself, which it has released by the time changed() runs. When it fails, no bar is
// rebuilt.
CommandResult MenuGroup::change(const CommandRequest& request, const CommandArgs& args,
                                const Change& apply) {
  auto node = node_at(state_, request, args, "rid");
  if (!node) return std::unexpected(node.error());
  if (auto applied = apply(**node); !applied) return std::unexpected(applied.error());
  changed();
  return Json(nullptr);
}

CommandResult MenuGroup::set_text(const CommandRequest& request, const CommandArgs& args) {
  return change(request, args, [&args](MenuNode& node) -> Applied {
    auto text = args.string("text");
    if (!text) return std::unexpected(text.error());
    const std::scoped_lock lock(menu_lock());
    node.text = std::move(*text);
    return {};
  });
}

CommandResult MenuGroup::set_enabled(const CommandRequest& request, const CommandArgs& args) {
  return change(request, args, [&args](MenuNode& node) -> Applied {
    auto enabled = args.boolean("enabled");
    if (!enabled) return std::unexpected(enabled.error());
    const std::scoped_lock lock(menu_lock());
    node.enabled = *enabled;
    return {};
  });
}

CommandResult MenuGroup::set_checked(const CommandRequest& request, const CommandArgs& args) {
  return change(request, args, [&args](MenuNode& node) -> Applied {
    // The kind is tested before the argument, so a wrong item is reported even when "checked" is
    // bad too.
    if (node.node_kind != MenuNodeKind::kCheck) {
      return std::unexpected(args.error("only a check item can be checked"));
    }
    auto checked = args.boolean("checked");
    if (!checked) return std::unexpected(checked.error());
    const std::scoped_lock lock(menu_lock());
    // Sets the state outright and does not turn it over; that happens for clicks, in
    // MenuBars::activated().
    node.checked = *checked;
    return {};
  });
}

CommandResult MenuGroup::set_accelerator(const CommandRequest& request, const CommandArgs& args) {
  return change(request, args, [&args](MenuNode& node) -> Applied {
    // Without the argument the node's accelerator is cleared. The text is stored as given, with no
    // check of its form here.
    auto accelerator = args.optional_string("accelerator");
    if (!accelerator) return std::unexpected(accelerator.error());
    const std::scoped_lock lock(menu_lock());
    node.accelerator = std::move(*accelerator);
    return {};
  });
}

CommandResult MenuGroup::set_icon(const CommandRequest& request, const CommandArgs& args) {
  return change(request, args, [this, &request, &args](MenuNode& node) -> Applied {
    if (node.node_kind != MenuNodeKind::kIcon) {
      return std::unexpected(args.error("only an icon item shows an icon"));
    }
    auto icon = icon_at(state_, request, args);
    if (!icon) return std::unexpected(icon.error());
    const std::scoped_lock lock(menu_lock());
    // The node shares ownership of the image, so the icon stays usable after the page closes the
    // image resource.
    node.icon = std::move(*icon);
    return {};
  });
}

// Does not look at which menu was edited: an edit to a menu that no window shows also rebuilds the
// standing bars. Without bars there is nothing on screen to update.
void MenuGroup::changed() const {
  if (bars_) bars_->changed();
}

// Each path uses the responder once: an argument error answers here and returns, otherwise it
// moves on to MenuBars. Without "window" the menu opens in the window the call came from.
void MenuGroup::popup(const CommandRequest& request, const CommandArgs& args, Responder respond) {
  auto menu = node_at(state_, request, args, "rid", true);
  if (!menu) return respond(std::unexpected(menu.error()));
  auto window = args.optional_string("window");
  if (!window) return respond(std::unexpected(window.error()));
  std::optional<MenuPresenter::Point> at;
  const Json position = args.value("position");
  // A null position leaves `at` empty, and the choice of place goes to the presenter. {"x": 10,
  // "y": 20.5} is accepted, {"x": 10} is refused. The keys are tested before they are read because
  // indexing a const object by a missing key is undefined.
  if (!position.is_null()) {
    if (!position.is_object() || !position.contains("x") || !position.contains("y") ||
        !position["x"].is_number() || !position["y"].is_number()) {
      return respond(std::unexpected(
          args.error("argument \"position\" must be {\"x\": number, \"y\": number} in logical "
                     "pixels")));
    }
    at = MenuPresenter::Point{position["x"].get<double>(), position["y"].get<double>()};
  }
  bars_->popup(*menu, window->value_or(request.window_label), at, std::move(respond));
}

void MenuGroup::set_as_window_menu(const CommandRequest& request, const CommandArgs& args,
                                   Responder respond) {
  auto menu = node_at(state_, request, args, "rid", true);
  if (!menu) return respond(std::unexpected(menu.error()));
  auto window = args.optional_string("window");
  if (!window) return respond(std::unexpected(window.error()));
  // Whether the window is open is not tested here; MenuBars does so on the main thread, where
  // windows open and close.
  bars_->set_window_menu(*menu, window->value_or(request.window_label), std::move(respond));
}

// Takes no window: the menu serves the open windows that have none of their own, and those opened
// later.
void MenuGroup::set_as_app_menu(const CommandRequest& request, const CommandArgs& args,
                                Responder respond) {
  auto menu = node_at(state_, request, args, "rid", true);
  if (!menu) return respond(std::unexpected(menu.error()));
  bars_->set_app_menu(*menu, std::move(respond));
}

}  // namespace velmo::shell
