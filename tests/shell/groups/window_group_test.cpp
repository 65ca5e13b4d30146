// The window and webview groups over a backend of the test's own: what a page reads, the
// errors, and what the groups ask of the platform.
#include "shell/groups/window_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shell/groups/group_call.h"
#include "tests/shell/groups/test_backend.h"

namespace velmo::shell {
namespace {

// Each row sends one command through call() and compares the whole result, so values and error
// texts are checked by the same line. Errors carry the full command name, as in "Command
// plugin:window|title: ...", and a label of the wrong type reads differently from an unknown one.
TEST(WindowGroup, AnswersInPhysicalPixelsAndSaysWhatThePlatformLacks) {
  TestBackend backend;
  WindowGroup windows(backend);
  WebviewGroup webviews(backend);
  // Used twice below: as the answer to a point on this monitor, and as the second entry of the
  // monitor list.
  const Json second = {
      {"name", "right"},
      {"position", {{"x", 1920}, {"y", 0}}},
      {"size", {{"width", 1920}, {"height", 1080}}},
      {"workArea",
       {{"position", {{"x", 1920}, {"y", 0}}}, {"size", {{"width", 1920}, {"height", 1040}}}}},
      {"scaleFactor", 2}};
  struct Case {
    // A reference to the common base, so that window and webview rows can share one table.
    TableGroup& group;
    const char* command;
    Json args;
    CommandResult answer;
  };
  // The second monitor starts at x 1920 and is 1920 wide, so a point at 1920.5 lies on it, while x
  // -1 lies on no monitor. That case answers null, not an error.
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
    // The row's first monitor is an empty placeholder, so this list is checked by parts and the
    // general comparison is skipped. An error answer doesn't enter here: it falls through to that
    // comparison and fails there.
    if (c.command == std::string("available_monitors") && answer) {
      ASSERT_EQ(answer->size(), 2u);
      EXPECT_EQ((*answer)[1], second);
      // Compared as text because JSON numbers 1 and 1.0 are equal by value; a page must get "1".
      EXPECT_EQ((*answer)[0]["scaleFactor"].dump(), "1");
      continue;
    }
    EXPECT_EQ(answer, c.answer);
  }
}

// The command answers null whether or not it acts, so only the backend's record of what was done
// tells the two cases apart.
TEST(WindowGroup, TheMaximizeToggleLeavesAWindowThatCannotBeResized) {
  TestBackend backend;
  WindowGroup windows(backend);
  EXPECT_EQ(call(windows, "internal_toggle_maximize", Json::object()), Json(nullptr));
  EXPECT_TRUE(backend.windows["main"].done.empty());
  // From here the same call must reach the platform, exactly once.
  backend.windows["main"].state_.resizable = true;
  EXPECT_EQ(call(windows, "internal_toggle_maximize", Json::object()), Json(nullptr));
  EXPECT_EQ(backend.windows["main"].done, std::vector<std::string>{"toggle_maximize"});
}

}  // namespace
}  // namespace velmo::shell
