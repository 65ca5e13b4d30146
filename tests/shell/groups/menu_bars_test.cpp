// The menu bars' bookkeeping over a presenter that records what it was asked to show, with a
// main thread whose tasks the test runs: which menu each window shows, the answers to the
// pages' calls and when they come, and check items.
#include "shell/groups/menu_bars.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace velmo::shell {
namespace {

class RecordingPresenter final : public MenuPresenter {
 public:
  // "bar main: File", "off main", "popup main at 4,5"
  void show_bar(const std::string& window, const MenuSnapshot& menu) override {
    std::string texts;
    for (const MenuSnapshot& item : menu.items) texts += (texts.empty() ? "" : ",") + item.text;
    shown.push_back("bar " + window + ": " + texts);
  }
  void take_bar_off(const std::string& window) override { shown.push_back("off " + window); }
  std::expected<void, std::string> popup(const std::string& window, const MenuSnapshot& menu,
                                         std::optional<Point> at) override {
    if (refuse_popups) return std::unexpected("the window is not shown");
    std::string where = at ? std::to_string(int(at->x)) + "," + std::to_string(int(at->y)) : "";
    shown.push_back("popup " + window + " of " + std::to_string(menu.items.size()) +
                    (at ? " at " + where : " at the pointer"));
    return {};
  }
  std::vector<std::string> shown;
  bool refuse_popups = false;
};

struct Chosen {
  std::string window;
  std::string id;
  bool checked;
  bool operator==(const Chosen&) const = default;
};

class MenuBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bars_ = MenuBars::create(
        [this](MenuActivation activated) {
          activation_ = std::move(activated);
          return presenter_;
        },
        [this](std::function<void()> task) {
          main_thread_.push_back(std::move(task));
          return true;
        },
        [this](const std::string& window, const MenuSnapshot& item, bool checked) {
          chosen_.push_back({window, item.id, checked});
          // As the menu group's activation does: the model follows the user.
          if (const auto node = item.node.lock()) set_checked_by_user(node, checked);
        });
    ASSERT_NE(bars_, nullptr);
  }

  // Runs what was carried to the main thread.
  void run_main_thread() {
    while (!main_thread_.empty()) {
      auto task = std::move(main_thread_.front());
      main_thread_.pop_front();
      task();
    }
  }
  std::vector<std::string> shown() { return std::exchange(presenter_->shown, {}); }

  // A menu of submenus with these texts, each holding one item, kept alive by the test.
  std::shared_ptr<MenuNode> menu(std::vector<std::string> texts) {
    auto top = std::make_shared<MenuNode>(MenuNodeKind::kMenu, "menu");
    std::vector<std::shared_ptr<MenuNode>> items;
    for (const auto& text : texts) {
      auto submenu = std::make_shared<MenuNode>(MenuNodeKind::kSubmenu, text);
      submenu->text = text;
      items.push_back(submenu);
      const std::scoped_lock lock(menu_lock());
      EXPECT_TRUE(insert_items(
          submenu, {std::make_shared<MenuNode>(MenuNodeKind::kItem, text + "-item")}, 0));
    }
    const std::scoped_lock lock(menu_lock());
    EXPECT_TRUE(insert_items(top, items, 0));
    kept_.push_back(top);
    return top;
  }

  // Calls `start` with a responder, runs the main thread, and gives the answer.
  CommandResult answer(const std::function<void(Responder)>& start) {
    std::optional<CommandResult> answered;
    start([&](CommandResult result) { answered = std::move(result); });
    EXPECT_FALSE(answered.has_value()) << "answered before the main thread ran";
    run_main_thread();
    return answered.value_or(std::unexpected("no answer"));
  }

  // The error of a popup call; empty when it was answered without one.
  std::string popup_error(const std::shared_ptr<MenuNode>& shown_menu, const std::string& window) {
    const auto answered =
        answer([&](Responder r) { bars_->popup(shown_menu, window, {}, std::move(r)); });
    return answered ? std::string() : answered.error();
  }

  static MenuSnapshot as_shown(const std::shared_ptr<MenuNode>& node) {
    const std::scoped_lock lock(menu_lock());
    return snapshot(node);
  }

  std::shared_ptr<RecordingPresenter> presenter_ = std::make_shared<RecordingPresenter>();
  std::deque<std::function<void()>> main_thread_;
  MenuActivation activation_;
  std::vector<Chosen> chosen_;
  std::vector<std::shared_ptr<MenuNode>> kept_;
  std::shared_ptr<MenuBars> bars_;
};

TEST_F(MenuBarsTest, TheAppMenuShowsOnEveryWindowWithoutItsOwnAlsoLaterOnes) {
  bars_->window_opened("main");
  bars_->window_opened("aux");
  EXPECT_TRUE(shown().empty());  // no menu yet: no bar
  const auto own = menu({"File", "Edit"});
  EXPECT_EQ(answer([&](Responder r) { bars_->set_window_menu(own, "main", std::move(r)); }),
            Json(nullptr));
  EXPECT_EQ(shown(), (std::vector<std::string>{"bar main: File,Edit"}));
  const auto app = menu({"App"});
  EXPECT_EQ(answer([&](Responder r) { bars_->set_app_menu(app, std::move(r)); }), Json(nullptr));
  EXPECT_EQ(shown(), (std::vector<std::string>{"bar aux: App", "bar main: File,Edit"}));
  bars_->window_opened("later");
  EXPECT_EQ(shown(), (std::vector<std::string>{"bar later: App"}));

  // A window that closes takes its bar and its own menu with it; a window opened again under
  // the same label gets the application menu.
  bars_->window_closed("main");
  EXPECT_EQ(shown(), (std::vector<std::string>{"off main"}));
  bars_->window_opened("main");
  EXPECT_EQ(shown(), (std::vector<std::string>{"bar main: App"}));
}

TEST_F(MenuBarsTest, ChangesRebuildTheBarsOnScreenOnly) {
  bars_->window_opened("main");
  bars_->window_opened("bare");
  const auto own = menu({"File"});
  answer([&](Responder r) { bars_->set_window_menu(own, "main", std::move(r)); });
  shown();
  {
    const std::scoped_lock lock(menu_lock());
    own->items[0]->text = "Archive";
  }
  bars_->changed();
  EXPECT_TRUE(shown().empty()) << "rebuilt before the main thread ran";
  run_main_thread();
  EXPECT_EQ(shown(), (std::vector<std::string>{"bar main: Archive"}));
  bars_->window_closed("bare");
  EXPECT_TRUE(shown().empty());  // it had no bar to take off
}

TEST_F(MenuBarsTest, CallsForWindowsThatAreNotOpenAreRefused) {
  bars_->window_opened("main");
  const auto shown_menu = menu({"One"});
  const struct {
    const char* what;
    std::function<void(Responder)> call;
    std::string error;
  } cases[] = {
      {"popup", [&](Responder r) { bars_->popup(shown_menu, "nowhere", {}, std::move(r)); },
       "Command plugin:menu|popup: no window labelled \"nowhere\""},
      {"window menu",
       [&](Responder r) { bars_->set_window_menu(shown_menu, "nowhere", std::move(r)); },
       "Command plugin:menu|set_as_window_menu: no window labelled \"nowhere\""},
  };
  for (const auto& c : cases) {
    const auto answered = answer(c.call);
    ASSERT_FALSE(answered.has_value()) << c.what;
    EXPECT_EQ(answered.error(), c.error) << c.what;
  }
  EXPECT_TRUE(shown().empty());
  // A window that closed is no longer there either.
  bars_->window_closed("main");
  EXPECT_EQ(popup_error(shown_menu, "main"),
            "Command plugin:menu|popup: no window labelled \"main\"");
}

TEST_F(MenuBarsTest, APopupIsAnsweredOnceShownAndItsFailureIsTheCallsError) {
  bars_->window_opened("main");
  const auto context = menu({"Cut", "Copy"});
  std::vector<std::string> order;
  bars_->popup(context, "main", MenuPresenter::Point{4, 5}, [&](CommandResult result) {
    EXPECT_TRUE(result.has_value());
    // By the time of the answer the menu was handed to the platform, and no choice was waited on.
    order = presenter_->shown;
    order.push_back("answered");
  });
  EXPECT_TRUE(order.empty());
  run_main_thread();
  EXPECT_EQ(order, (std::vector<std::string>{"popup main of 2 at 4,5", "answered"}));
  EXPECT_TRUE(chosen_.empty());
  shown();
  presenter_->refuse_popups = true;
  EXPECT_EQ(popup_error(context, "main"), "Command plugin:menu|popup: the window is not shown");
}

TEST_F(MenuBarsTest, ACheckItemTurnsOverFromTheModelsStateAndTheBarsFollow) {
  bars_->window_opened("main");
  auto wrap = std::make_shared<MenuNode>(MenuNodeKind::kCheck, "wrap");
  wrap->text = "Wrap";
  auto plain = std::make_shared<MenuNode>(MenuNodeKind::kItem, "plain");
  const auto bar = menu({"View"});
  {
    const std::scoped_lock lock(menu_lock());
    ASSERT_TRUE(insert_items(bar->items[0], {wrap, plain}, 0));
  }
  answer([&](Responder r) { bars_->set_window_menu(bar, "main", std::move(r)); });
  shown();
  const MenuSnapshot wrap_as_shown = as_shown(wrap);
  ASSERT_TRUE(activation_);
  activation_("main", wrap_as_shown);
  // The page set it meanwhile: the click turns over what the model holds now.
  set_checked_by_user(wrap, true);
  activation_("main", wrap_as_shown);
  activation_("main", as_shown(plain));
  EXPECT_EQ(chosen_,
            (std::vector<Chosen>{
                {"main", "wrap", true}, {"main", "wrap", false}, {"main", "plain", false}}));
  run_main_thread();
  // Each check item's click rebuilt the bar with the model's state; a plain item's did not.
  EXPECT_EQ(shown(), (std::vector<std::string>{"bar main: View", "bar main: View"}));
}

TEST(MenuBars, APlatformWithoutAPresenterHasNoMenuBars) {
  EXPECT_EQ(MenuBars::create([](MenuActivation) { return nullptr; },
                             [](std::function<void()>) { return true; }, {}),
            nullptr);
}

}  // namespace
}  // namespace velmo::shell
