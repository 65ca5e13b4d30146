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

// Drives the menu group by command name and checks each answer as JSON or as exact error text.
// Nodes live in the page state and are named by the rid that "new" returned, so later steps depend
// on what earlier ones built. The presenter draws nothing: it appends a string per request, and
// that one list shows what reached a window and in which order. A group built without menu bars is
// checked too: building menus still works there, while showing them is refused.
class RecordingPresenter final : public MenuPresenter {
 public:
  // The snapshot is ignored, so these tests see when a bar is drawn and for which window, but not
  // what is in it.
  void show_bar(const std::string& window, const MenuSnapshot&) override {
    shown.push_back("bar " + window);
  }
  void take_bar_off(const std::string& window) override { shown.push_back("off " + window); }
  // Records the request and reports success. The point is dropped, so a test cannot tell from the
  // record where the popup was placed.
  std::expected<void, std::string> popup(const std::string& window, const MenuSnapshot&,
                                         std::optional<Point>) override {
    shown.push_back("popup " + window);
    return {};
  }
  // All three methods append here, so the order between bars and popups can be compared as one
  // sequence.
  std::vector<std::string> shown;
};

// Menu bars over `presenter` whose main thread is the caller's, with the window "main" open.
std::shared_ptr<MenuBars> bars_over(std::shared_ptr<RecordingPresenter> presenter) {
  // The lambda holds the shared pointer by value, so the presenter handed out is the one whose
  // record the test reads.
  auto bars = MenuBars::create([presenter](MenuActivation) { return presenter; },
                               [](std::function<void()> task) {
                                 // Running the task at once means `shown` is already up to date
                                 // when a command returns; a queued task would make the tests
                                 // wait.
                                 task();
                                 return true;
                               },
                               {});
  // Gives the bars a window to draw on; the "bar main" and "popup main" records name it.
  bars->window_opened("main");
  return bars;
}

TEST(MenuGroup, BuildsChangesAndShowsMenus) {
  PageState state;
  auto presenter = std::make_shared<RecordingPresenter>();
  MenuGroup menus(state, bars_over(presenter));
  // No "kind" is given: the list read back below shows that such a node is an "item".
  const auto open =
      call(menus, "new", {{"text", "Open"}, {"id", "open"}, {"accelerator", "Ctrl+O"}});
  ASSERT_TRUE(open.has_value()) << open.error();
  const auto wrap = call(menus, "new", {{"kind", "check"}, {"text", "Wrap"}});
  ASSERT_TRUE(wrap.has_value());
  // Without an "id" argument the id is derived from the rid: rid 7 would give "item-7".
  EXPECT_EQ((*wrap)["id"], "item-" + (*wrap)["rid"].dump());
  const auto file =
      call(menus, "new",
           {{"kind", "submenu"}, {"text", "File"}, {"items", {(*open)["rid"], (*wrap)["rid"]}}});
  ASSERT_TRUE(file.has_value()) << file.error();
  const auto bar = call(menus, "new", {{"kind", "menu"}, {"items", {(*file)["rid"]}}});
  ASSERT_TRUE(bar.has_value()) << bar.error();

  // The rids are known only at run time, so the expected JSON is put together as text. `dump()` on
  // the id brings its own quotes, which is why the literal has none around it. An error answer
  // would compare unequal and fail as well.
  EXPECT_EQ(call(menus, "items", {{"rid", (*file)["rid"]}}),
            Json::parse(R"([{"rid": )" + (*open)["rid"].dump() +
                        R"(, "id": "open", "kind": "item", "text": "Open"},
                            {"rid": )" +
                        (*wrap)["rid"].dump() + R"(, "id": )" + (*wrap)["id"].dump() +
                        R"(, "kind": "check", "text": "Wrap"}])"));
  // The item sits two steps down, in the submenu inside the bar, so this holds only if the search
  // goes into submenus.
  EXPECT_EQ(call(menus, "get", {{"rid", (*bar)["rid"]}, {"id", "open"}})->at("rid"),
            (*open)["rid"]);
  // A search that finds nothing is a success with null, not an error.
  EXPECT_EQ(call(menus, "get", {{"rid", (*bar)["rid"]}, {"id", "none"}}), Json(nullptr));

  EXPECT_EQ(call(menus, "set_text", {{"rid", (*open)["rid"]}, {"text", "Open…"}}), Json(nullptr));
  EXPECT_EQ(call(menus, "text", {{"rid", (*open)["rid"]}}), Json("Open…"));
  EXPECT_EQ(call(menus, "set_checked", {{"rid", (*wrap)["rid"]}, {"checked", true}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "is_checked", {{"rid", (*wrap)["rid"]}}), Json(true));
  // A check mark belongs to the "check" kind; a plain item refuses it.
  EXPECT_FALSE(
      call(menus, "set_checked", {{"rid", (*open)["rid"]}, {"checked", true}}).has_value());
  EXPECT_EQ(call(menus, "set_enabled", {{"rid", (*open)["rid"]}, {"enabled", false}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "is_enabled", {{"rid", (*open)["rid"]}}), Json(false));

  // Structure: positions, removal, and what may not go where.
  const auto quit = call(menus, "new", {{"kind", "predefined"}, {"predefined", "quit"}});
  ASSERT_TRUE(quit.has_value());
  // No text was passed: the predefined kind supplied its own.
  EXPECT_EQ(call(menus, "text", {{"rid", (*quit)["rid"]}}), Json("Quit"));
  // Positions count from 0, so [Open, Wrap] becomes [Open, Quit, Wrap].
  EXPECT_EQ(call(menus, "insert",
                 {{"rid", (*file)["rid"]}, {"items", {(*quit)["rid"]}}, {"position", 1}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "items", {{"rid", (*file)["rid"]}})->at(1)["rid"], (*quit)["rid"]);
  // Removal answers with the node taken out and leaves [Open, Wrap], the two items that the next
  // message counts.
  EXPECT_EQ(call(menus, "remove_at", {{"rid", (*file)["rid"]}, {"position", 1}})->at("rid"),
            (*quit)["rid"]);
  EXPECT_EQ(call(menus, "remove_at", {{"rid", (*file)["rid"]}, {"position", 5}}).error(),
            "Command plugin:menu|remove_at: position 5 is past the end (the menu has 2 items)");
  // The node still exists but was taken out just above, so the error is about membership, not
  // about an unknown rid.
  EXPECT_EQ(call(menus, "remove", {{"rid", (*file)["rid"]}, {"item", (*quit)["rid"]}}).error(),
            "Command plugin:menu|remove: item " + (*quit)["rid"].dump() + " is not in menu " +
                (*file)["rid"].dump());
  EXPECT_EQ(call(menus, "append", {{"rid", (*file)["rid"]}, {"items", {(*file)["rid"]}}}).error(),
            "Command plugin:menu|append: a menu cannot contain itself");
  // The kind decides here: the bar was made as "menu", and an item that opens a menu has to be a
  // "submenu".
  EXPECT_EQ(call(menus, "append", {{"rid", (*file)["rid"]}, {"items", {(*bar)["rid"]}}}).error(),
            "Command plugin:menu|append: a top-level menu cannot be an item; make a submenu");
  EXPECT_EQ(call(menus, "append", {{"rid", (*open)["rid"]}, {"items", {(*quit)["rid"]}}}).error(),
            "Command plugin:menu|append: resource " + (*open)["rid"].dump() +
                " is a menu item, not a menu or submenu");
  // Removing a node from a menu does not close it, so the same rid can be put back, now in front.
  EXPECT_EQ(call(menus, "prepend", {{"rid", (*file)["rid"]}, {"items", {(*quit)["rid"]}}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "items", {{"rid", (*file)["rid"]}})->at(0)["id"], (*quit)["id"]);

  // From here on the order of calls matters, because the record is compared as a whole: this call
  // draws the bar, the popup follows, and setting the application menu draws the bar once more.
  EXPECT_EQ(call(menus, "set_as_window_menu", {{"rid", (*bar)["rid"]}}), Json(nullptr));
  EXPECT_EQ(call(menus, "popup", {{"rid", (*bar)["rid"]}, {"position", {{"x", 4}, {"y", 5}}}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "set_as_app_menu", {{"rid", (*bar)["rid"]}}), Json(nullptr));
  // The window shows its own menu; the application menu is for windows without one.
  EXPECT_EQ(presenter->shown, (std::vector<std::string>{"bar main", "popup main", "bar main"}));
  // A change to a menu on screen builds the bars again.
  EXPECT_EQ(call(menus, "set_text", {{"rid", (*open)["rid"]}, {"text", "Open"}}), Json(nullptr));
  EXPECT_EQ(presenter->shown.back(), "bar main");
  // The renamed item is reached through a menu that is both the window's and the application's,
  // yet the change adds a single draw: three records before, four now.
  EXPECT_EQ(presenter->shown.size(), 4u);
  // Refused although a presenter is present, unlike the cases of the last test, where its absence
  // is the reason.
  EXPECT_EQ(call(menus, "set_as_help_menu_for_nsapp", Json::object()).error(),
            "Command plugin:menu|set_as_help_menu_for_nsapp: not supported on this platform");

  // The page goes, and its menus with it.
  state.forget("main");
  // The JSON still holds the old rid, but the node behind it can no longer be looked up.
  EXPECT_FALSE(call(menus, "items", {{"rid", (*file)["rid"]}}).has_value());
}

TEST(MenuGroup, TheDefaultMenuBarHasTheUsualMenus) {
  PageState state;
  MenuGroup menus(state, bars_over(std::make_shared<RecordingPresenter>()));
  const auto bar = call(menus, "create_default", Json::object());
  ASSERT_TRUE(bar.has_value());
  const auto items = call(menus, "items", {{"rid", (*bar)["rid"]}});
  ASSERT_TRUE(items.has_value());
  std::vector<std::string> texts;
  // Just the top level is read. The comparison below is of whole vectors, so a missing, extra or
  // reordered menu fails.
  for (const Json& item : *items) texts.push_back(item["text"]);
  EXPECT_EQ(texts, (std::vector<std::string>{"File", "Edit", "View", "Window", "Help"}));
}

// A platform without a presenter: the rest of the group still serves.
TEST(MenuGroup, WithoutAPresenterWhatNeedsOneAnswersNotSupported) {
  PageState state;
  // The null stands for the menu bars; the state is real, so nodes can still be made and linked.
  MenuGroup menus(state, nullptr);
  const auto menu = call(menus, "new", {{"kind", "menu"}});
  ASSERT_TRUE(menu.has_value()) << menu.error();
  const auto item = call(menus, "new", {{"text", "A"}});
  ASSERT_TRUE(item.has_value()) << item.error();
  EXPECT_TRUE(call(menus, "append", {{"rid", (*menu)["rid"]}, {"items", {(*item)["rid"]}}}));
  // Each row names a valid menu, so the refusal cannot come from a bad rid.
  const struct {
    const char* command;
    Json args;
  } unsupported[] = {
      {"popup", {{"rid", (*menu)["rid"]}}},
      {"set_as_window_menu", {{"rid", (*menu)["rid"]}}},
      {"set_as_app_menu", {{"rid", (*menu)["rid"]}}},
  };
  for (const auto& c : unsupported) {
    // The three rows share their checks, so the trace tells which command failed.
    SCOPED_TRACE(c.command);
    const auto answer = call(menus, c.command, c.args);
    // Must come before `error()`, which may be read only when there is no value. A failure here
    // ends the whole test, not just the row.
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(),
              std::string("Command plugin:menu|") + c.command + ": not supported on this platform");
  }
}

}  // namespace
}  // namespace velmo::shell
