// The window and webview groups and the core groups' menu activations over a backend of the
// test's own: what a page reads, the errors, and what the groups ask of the platform.
#include "shell/groups/window_group.h"

#include <gtest/gtest.h>

#include <map>

#include "shell/groups/core_groups.h"
#include "shell/groups/menu_group.h"
#include "tests/shell/groups/group_call.h"

namespace velmo::shell {
namespace {

constexpr std::string_view kOrigin = "velmo://localhost";

Monitor monitor(std::string name, std::int64_t x, double scale) {
  return Monitor{.name = std::move(name),
                 .area = {.position = {x, 0}, .size = {1920, 1080}},
                 .work_area = {.position = {x, 0}, .size = {1920, 1040}},
                 .scale_factor = scale};
}

MenuSnapshot item(MenuNodeKind kind, std::string id, std::string predefined = {},
                  std::shared_ptr<MenuNode> node = {}) {
  MenuSnapshot snapshot;
  snapshot.kind = kind;
  snapshot.id = std::move(id);
  snapshot.predefined = std::move(predefined);
  snapshot.node = node;
  return snapshot;
}

class TestWindow final : public WindowBackend {
 public:
  BackendResult<std::string> title() const override { return std::string("Velmo Workspace"); }
  BackendResult<double> scale_factor() const override { return 1.5; }
  BackendResult<PixelSize> inner_size() const override { return PixelSize{1280, 800}; }
  BackendResult<PixelPoint> inner_position() const override { return PixelPoint{10, 40}; }
  BackendResult<PixelSize> outer_size() const override { return PixelSize{1290, 840}; }
  BackendResult<PixelPoint> outer_position() const override { return PixelPoint{5, 0}; }
  BackendResult<WindowState> state() const override { return state_; }
  BackendResult<Theme> theme() const override { return Theme::kDark; }
  BackendResult<std::optional<Monitor>> current_monitor() const override {
    return std::optional<Monitor>();
  }
  BackendResult<void> toggle_maximize() override { return did("toggle_maximize"); }
  BackendResult<void> minimize() override { return did("minimize"); }
  BackendResult<void> toggle_fullscreen() override { return unsupported(); }
  BackendResult<void> close() override { return did("close"); }
  BackendResult<PixelPoint> webview_position() const override { return PixelPoint{0, 24}; }
  BackendResult<PixelSize> webview_size() const override { return unsupported(); }
  BackendResult<void> toggle_devtools() override {
    return failed("the developer tools are switched off for this web view");
  }
  BackendResult<void> run_edit_command(EditCommand command) override {
    return did(command == EditCommand::kCopy ? "copy" : "edit");
  }

  BackendResult<void> did(std::string what) {
    done.push_back(std::move(what));
    return {};
  }
  WindowState state_{.resizable = false, .visible = true};
  std::vector<std::string> done;
};

// Everything runs at once on the test's thread, which stands for the main thread.
class TestBackend final : public Backend {
 public:
  bool run_on_main_thread(std::function<void()> task) override {
    task();
    return true;
  }
  WindowBackend* find_window(std::string_view label) override {
    const auto found = windows.find(std::string(label));
    return found == windows.end() ? nullptr : &found->second;
  }
  std::vector<std::string> window_labels() const override {
    std::vector<std::string> labels;
    for (const auto& [label, window] : windows) labels.push_back(label);
    return labels;
  }
  BackendResult<std::vector<Monitor>> monitors() const override {
    return std::vector{monitor("left", 0, 1), monitor("right", 1920, 2)};
  }
  BackendResult<std::optional<Monitor>> primary_monitor() const override {
    return std::optional(monitor("left", 0, 1));
  }
  BackendResult<PixelPoint> cursor_position() const override { return unsupported(); }
  std::shared_ptr<ImageDecoder> image_decoder() override { return nullptr; }
  UserFolders user_folders(const std::string&) override { return {}; }
  std::shared_ptr<MenuPresenter> menu_presenter(MenuActivation) override { return nullptr; }
  std::shared_ptr<notify::NotificationPresenter> notification_presenter() override {
    return nullptr;
  }

  std::map<std::string, TestWindow> windows{{"main", {}}};
};

TEST(WindowGroup, AnswersInPhysicalPixelsAndSaysWhatThePlatformLacks) {
  TestBackend backend;
  WindowGroup windows(backend);
  WebviewGroup webviews(backend);
  const Json second = {
      {"name", "right"},
      {"position", {{"x", 1920}, {"y", 0}}},
      {"size", {{"width", 1920}, {"height", 1080}}},
      {"workArea",
       {{"position", {{"x", 1920}, {"y", 0}}}, {"size", {{"width", 1920}, {"height", 1040}}}}},
      {"scaleFactor", 2}};
  struct Case {
    TableGroup& group;
    const char* command;
    Json args;
    CommandResult answer;
  };
  const Case cases[] = {
      {windows, "title", Json::object(), Json("Velmo Workspace")},
      {windows, "scale_factor", Json::object(), Json(1.5)},
      {windows, "inner_size", Json::object(), Json{{"width", 1280}, {"height", 800}}},
      {windows, "outer_position", Json::object(), Json{{"x", 5}, {"y", 0}}},
      {windows, "is_resizable", Json::object(), Json(false)},
      {windows, "is_visible", Json::object(), Json(true)},
      {windows, "theme", Json::object(), Json("dark")},
      {windows, "current_monitor", Json::object(), Json(nullptr)},
      {windows, "get_all_windows", Json::object(), Json{"main"}},
      {windows, "monitor_from_point", Json{{"x", 1920.5}, {"y", 3}}, second},
      {windows, "monitor_from_point", Json{{"x", -1}, {"y", 3}}, Json(nullptr)},
      {windows, "available_monitors", Json::object(), Json::array({Json::object(), second})},
      {windows, "cursor_position", Json::object(),
       std::unexpected("Command plugin:window|cursor_position: not supported on this platform")},
      {windows, "title", Json{{"label", "other"}},
       std::unexpected("Command plugin:window|title: no window labelled \"other\"")},
      {windows, "title", Json{{"label", 7}},
       std::unexpected("Command plugin:window|title: argument \"label\" must be a string")},
      {windows, "activity_name", Json::object(),
       std::unexpected("Command plugin:window|activity_name: not supported on this platform")},
      {webviews, "get_all_webviews", Json::object(),
       Json::array({{{"label", "main"}, {"windowLabel", "main"}}})},
      {webviews, "webview_position", Json::object(), Json{{"x", 0}, {"y", 24}}},
      {webviews, "webview_size", Json::object(),
       std::unexpected("Command plugin:webview|webview_size: not supported on this platform")},
      {webviews, "internal_toggle_devtools", Json::object(),
       std::unexpected("Command plugin:webview|internal_toggle_devtools: the developer tools "
                       "are switched off for this web view")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    const CommandResult answer = call(c.group, c.command, c.args);
    if (c.command == std::string("available_monitors") && answer) {
      ASSERT_EQ(answer->size(), 2u);
      EXPECT_EQ((*answer)[1], second);
      EXPECT_EQ((*answer)[0]["scaleFactor"].dump(), "1");
      continue;
    }
    EXPECT_EQ(answer, c.answer);
  }
}

TEST(WindowGroup, TheMaximizeToggleLeavesAWindowThatCannotBeResized) {
  TestBackend backend;
  WindowGroup windows(backend);
  EXPECT_EQ(call(windows, "internal_toggle_maximize", Json::object()), Json(nullptr));
  EXPECT_TRUE(backend.windows["main"].done.empty());
  backend.windows["main"].state_.resizable = true;
  EXPECT_EQ(call(windows, "internal_toggle_maximize", Json::object()), Json(nullptr));
  EXPECT_EQ(backend.windows["main"].done, std::vector<std::string>{"toggle_maximize"});
}

TEST(CoreGroups, APredefinedItemActsNativelyAndAnyOtherReachesThePage) {
  TestBackend backend;
  CoreGroups groups(backend);
  auto check = std::make_shared<MenuNode>(MenuNodeKind::kCheck, "check");
  struct Case {
    MenuSnapshot item;
    bool checked;
    std::vector<std::string> done;  // by the window
    bool reported;                  // as the page's event
  };
  const Case cases[] = {
      {item(MenuNodeKind::kPredefined, "c", "copy"), false, {"copy"}, false},
      {item(MenuNodeKind::kPredefined, "m", "minimize"), false, {"minimize"}, false},
      {item(MenuNodeKind::kPredefined, "q", "quit"), false, {"close"}, false},
      // The platform cannot: the page hears of it instead.
      {item(MenuNodeKind::kPredefined, "f", "fullscreen"), false, {}, true},
      {item(MenuNodeKind::kPredefined, "a", "about"), false, {}, true},
      {item(MenuNodeKind::kCheck, "check", "", check), true, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.id);
    backend.windows["main"].done.clear();
    // A listener of the menu event in the main window's page, on a channel of its own.
    PageState& pages = groups.pages();
    pages.forget("main");
    ASSERT_FALSE(pages.channels.open("main", "menu-channel", kOrigin).has_value());
    ASSERT_TRUE(pages.events
                    .listen({.event = std::string(kMenuEvent),
                             .target = {},
                             .webview = "main",
                             .channel = "menu-channel",
                             .handler = 1})
                    .has_value());
    groups.menu_activated("main", c.item, c.checked);
    EXPECT_EQ(backend.windows["main"].done, c.done);
    EXPECT_EQ(pages.channels.queued("main", "menu-channel"), c.reported ? 1u : 0u);
  }
  const std::scoped_lock lock(menu_lock());
  EXPECT_TRUE(check->checked);
}

}  // namespace
}  // namespace velmo::shell
