// A page's window in the real browser gets the size asked for.
#include "shell/chromium/native_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {
namespace {

using NativeWindowTest = BrowserFixture;

// The size is set through the target's id, then read back from the browser, so a successful answer
// alone does not pass. An unknown target must end in an error, not in silence.
TEST_F(NativeWindowTest, TheWindowGetsTheSizeAskedFor) {
  start();
  const auto created = call("Target.createTarget", {{"url", "about:blank"}});
  ASSERT_TRUE(created) << created.error().message;
  const auto target = (*created)["targetId"].get<std::string>();
  // Two layers: the outer optional stays empty until the callback has run, the inner expected
  // tells success from failure. Waiting looks only at the outer one, so a failure ends the wait
  // too.
  std::optional<std::expected<void, std::string>> sized;
  set_window_size(browser_->devtools(), target, 1280, 800, [&](auto result) { sized = result; });
  run_until([&] { return sized.has_value(); });
  ASSERT_TRUE(sized);
  ASSERT_TRUE(*sized) << sized->error();
  const auto window = call("Browser.getWindowForTarget", {{"targetId", target}});
  ASSERT_TRUE(window) << window.error().message;
  EXPECT_EQ((*window)["bounds"]["width"], 1280) << *window;
  EXPECT_EQ((*window)["bounds"]["height"], 800) << *window;

  std::optional<std::expected<void, std::string>> refused;
  set_window_size(browser_->devtools(), "no-such-target", 1280, 800,
                  [&](auto result) { refused = result; });
  run_until([&] { return refused.has_value(); });
  ASSERT_TRUE(refused);
  ASSERT_FALSE(*refused);
  // The error has to name the step that failed, here the lookup of the window, which comes before
  // any resizing.
  EXPECT_NE(refused->error().find("finding the window"), std::string::npos) << refused->error();
  close_and_wait();
}

}  // namespace
}  // namespace velmo::shell::chromium
