#include "shell/win32/window_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmo::shell::win32 {
namespace {

// A bar of a fixed height that writes down the area it was handed.
struct RecordingBar {
  LONG height = 0;
  std::vector<RECT> handed;
  LONG place(const RECT& area) {
    handed.push_back(area);
    return height;
  }
};

TEST(WindowLayout, BarsStackFromTheTopAndThePageTakesTheRest) {
  const struct {
    const char* name;
    LONG upper, lower;
    RECT page;
  } cases[] = {
      {"both bars shown", 40, 30, {0, 70, 800, 600}},
      {"the upper hidden", 0, 30, {0, 30, 800, 600}},
      {"no bar", 0, 0, {0, 0, 800, 600}},
      {"bars taller than the window", 400, 300, {0, 600, 800, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingBar upper{.height = c.upper, .handed = {}}, lower{.height = c.lower, .handed = {}};
    const RECT page = lay_out_window(RECT{0, 0, 800, 600}, upper, lower);
    EXPECT_EQ((std::vector<LONG>{page.left, page.top, page.right, page.bottom}),
              (std::vector<LONG>{c.page.left, c.page.top, c.page.right, c.page.bottom}));
    // Each bar is handed the area below the bars before it, in their order.
    ASSERT_EQ(upper.handed.size(), 1u);
    ASSERT_EQ(lower.handed.size(), 1u);
    EXPECT_EQ(upper.handed[0].top, 0);
    EXPECT_EQ(lower.handed[0].top, c.upper);
  }
}

}  // namespace
}  // namespace velmo::shell::win32
