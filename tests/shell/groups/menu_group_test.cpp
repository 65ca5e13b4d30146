// The menu group over the page state, with a presenter of its own.
#include "shell/groups/menu_group.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/shell/groups/group_call.h"

namespace velmo::shell {
namespace {

class RecordingPresenter final : public MenuPresenter {
 public:
  void popup(std::shared_ptr<MenuNode>, std::string window, std::optional<Point>,
             Responder respond) override {
    shown.push_back("popup " + window);
    respond(Json(nullptr));
  }
  void set_window_menu(std::shared_ptr<MenuNode>, std::string window, Responder respond) override {
    shown.push_back("bar " + window);
    respond(Json(nullptr));
  }
  void set_app_menu(std::shared_ptr<MenuNode>, Responder respond) override {
    shown.push_back("app");
    respond(Json(nullptr));
  }
  void changed() override { ++changes; }
  void window_opened(const std::string&) override {}
  void window_closed(const std::string&) override {}
  std::vector<std::string> shown;
  int changes = 0;
};

TEST(MenuGroup, BuildsChangesAndShowsMenus) {
  PageState state;
  auto presenter = std::make_shared<RecordingPresenter>();
  MenuGroup menus(state, presenter);
  const auto open =
      call(menus, "new", {{"text", "Open"}, {"id", "open"}, {"accelerator", "Ctrl+O"}});
  ASSERT_TRUE(open.has_value()) << open.error();
  const auto wrap = call(menus, "new", {{"kind", "check"}, {"text", "Wrap"}});
  ASSERT_TRUE(wrap.has_value());
  EXPECT_EQ((*wrap)["id"], "item-" + (*wrap)["rid"].dump());
  const auto file =
      call(menus, "new",
           {{"kind", "submenu"}, {"text", "File"}, {"items", {(*open)["rid"], (*wrap)["rid"]}}});
  ASSERT_TRUE(file.has_value()) << file.error();
  const auto bar = call(menus, "new", {{"kind", "menu"}, {"items", {(*file)["rid"]}}});
  ASSERT_TRUE(bar.has_value()) << bar.error();

  EXPECT_EQ(call(menus, "items", {{"rid", (*file)["rid"]}}),
            Json::parse(R"([{"rid": )" + (*open)["rid"].dump() +
                        R"(, "id": "open", "kind": "item", "text": "Open"},
                            {"rid": )" +
                        (*wrap)["rid"].dump() + R"(, "id": )" + (*wrap)["id"].dump() +
                        R"(, "kind": "check", "text": "Wrap"}])"));
  EXPECT_EQ(call(menus, "get", {{"rid", (*bar)["rid"]}, {"id", "open"}})->at("rid"),
            (*open)["rid"]);
  EXPECT_EQ(call(menus, "get", {{"rid", (*bar)["rid"]}, {"id", "none"}}), Json(nullptr));

  EXPECT_EQ(call(menus, "set_text", {{"rid", (*open)["rid"]}, {"text", "Open…"}}), Json(nullptr));
  EXPECT_EQ(call(menus, "text", {{"rid", (*open)["rid"]}}), Json("Open…"));
  EXPECT_EQ(call(menus, "set_checked", {{"rid", (*wrap)["rid"]}, {"checked", true}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "is_checked", {{"rid", (*wrap)["rid"]}}), Json(true));
  EXPECT_FALSE(
      call(menus, "set_checked", {{"rid", (*open)["rid"]}, {"checked", true}}).has_value());
  EXPECT_EQ(call(menus, "set_enabled", {{"rid", (*open)["rid"]}, {"enabled", false}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "is_enabled", {{"rid", (*open)["rid"]}}), Json(false));
  EXPECT_GE(presenter->changes, 3);

  // Structure: positions, removal, and what may not go where.
  const auto quit = call(menus, "new", {{"kind", "predefined"}, {"predefined", "quit"}});
  ASSERT_TRUE(quit.has_value());
  EXPECT_EQ(call(menus, "text", {{"rid", (*quit)["rid"]}}), Json("Quit"));
  EXPECT_EQ(call(menus, "insert",
                 {{"rid", (*file)["rid"]}, {"items", {(*quit)["rid"]}}, {"position", 1}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "items", {{"rid", (*file)["rid"]}})->at(1)["rid"], (*quit)["rid"]);
  EXPECT_EQ(call(menus, "remove_at", {{"rid", (*file)["rid"]}, {"position", 1}})->at("rid"),
            (*quit)["rid"]);
  EXPECT_EQ(call(menus, "remove_at", {{"rid", (*file)["rid"]}, {"position", 5}}).error(),
            "Command plugin:menu|remove_at: position 5 is past the end (the menu has 2 items)");
  EXPECT_EQ(call(menus, "remove", {{"rid", (*file)["rid"]}, {"item", (*quit)["rid"]}}).error(),
            "Command plugin:menu|remove: item " + (*quit)["rid"].dump() + " is not in menu " +
                (*file)["rid"].dump());
  EXPECT_EQ(call(menus, "append", {{"rid", (*file)["rid"]}, {"items", {(*file)["rid"]}}}).error(),
            "Command plugin:menu|append: a menu cannot contain itself");
  EXPECT_EQ(call(menus, "append", {{"rid", (*file)["rid"]}, {"items", {(*bar)["rid"]}}}).error(),
            "Command plugin:menu|append: a top-level menu cannot be an item; make a submenu");
  EXPECT_EQ(call(menus, "append", {{"rid", (*open)["rid"]}, {"items", {(*quit)["rid"]}}}).error(),
            "Command plugin:menu|append: resource " + (*open)["rid"].dump() +
                " is a menu item, not a menu or submenu");
  EXPECT_EQ(call(menus, "prepend", {{"rid", (*file)["rid"]}, {"items", {(*quit)["rid"]}}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "items", {{"rid", (*file)["rid"]}})->at(0)["id"], (*quit)["id"]);

  EXPECT_EQ(call(menus, "set_as_window_menu", {{"rid", (*bar)["rid"]}}), Json(nullptr));
  EXPECT_EQ(call(menus, "popup", {{"rid", (*bar)["rid"]}, {"position", {{"x", 4}, {"y", 5}}}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "set_as_app_menu", {{"rid", (*bar)["rid"]}}), Json(nullptr));
  EXPECT_EQ(presenter->shown, (std::vector<std::string>{"bar main", "popup main", "app"}));
  EXPECT_EQ(call(menus, "set_as_help_menu_for_nsapp", Json::object()).error(),
            "Command plugin:menu|set_as_help_menu_for_nsapp: not supported on this platform");

  // The page goes, and its menus with it.
  state.forget("main");
  EXPECT_FALSE(call(menus, "items", {{"rid", (*file)["rid"]}}).has_value());
}

TEST(MenuGroup, TheDefaultMenuBarHasTheUsualMenus) {
  PageState state;
  MenuGroup menus(state, std::make_shared<RecordingPresenter>());
  const auto bar = call(menus, "create_default", Json::object());
  ASSERT_TRUE(bar.has_value());
  const auto items = call(menus, "items", {{"rid", (*bar)["rid"]}});
  ASSERT_TRUE(items.has_value());
  std::vector<std::string> texts;
  for (const Json& item : *items) texts.push_back(item["text"]);
  EXPECT_EQ(texts, (std::vector<std::string>{"File", "Edit", "View", "Window", "Help"}));
}

// A platform without a presenter: the rest of the group still serves.
TEST(MenuGroup, WithoutAPresenterWhatNeedsOneAnswersNotSupported) {
  PageState state;
  MenuGroup menus(state, nullptr);
  const auto menu = call(menus, "new", {{"kind", "menu"}});
  ASSERT_TRUE(menu.has_value()) << menu.error();
  const auto item = call(menus, "new", {{"text", "A"}});
  ASSERT_TRUE(item.has_value()) << item.error();
  EXPECT_TRUE(call(menus, "append", {{"rid", (*menu)["rid"]}, {"items", {(*item)["rid"]}}}));
  const struct {
    const char* command;
    Json args;
  } unsupported[] = {
      {"popup", {{"rid", (*menu)["rid"]}}},
      {"set_as_window_menu", {{"rid", (*menu)["rid"]}}},
      {"set_as_app_menu", {{"rid", (*menu)["rid"]}}},
  };
  for (const auto& c : unsupported) {
    SCOPED_TRACE(c.command);
    const auto answer = call(menus, c.command, c.args);
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(),
              std::string("Command plugin:menu|") + c.command + ": not supported on this platform");
  }
}

}  // namespace
}  // namespace velmo::shell
