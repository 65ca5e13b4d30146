/*
 * Checks a throttle that lets a few log lines through per period, counts the rest and reports the
 * count once. Times are passed in as made-up points, so no test step waits. The state carries over
 * from one step to the next, so their order matters.
 */
#include "shell/bridge/log_throttle.h"

#include <gtest/gtest.h>

namespace velmo::shell {
namespace {

using Lines = std::vector<std::string>;
using std::chrono::seconds;

TEST(LogThrottleTest, WritesAFewLinesPerPeriodThenTheCount) {
  const LogThrottle::Clock::time_point t0{};
  LogThrottle throttle("drops", 2, seconds(60));
  struct Step {
    const char* meaning;
    seconds at;
    Lines written;
  };
  const Step steps[] = {
      {"first line", seconds(0), {"a"}},
      {"second line", seconds(1), {"a"}},
      {"third is held back", seconds(2), {}},
      {"fourth is held back", seconds(59), {}},
      {"the period ended: count, then the line", seconds(60), {"2 more drops not shown", "a"}},
      {"new period, second line", seconds(61), {"a"}},
      {"held back again", seconds(62), {}},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(throttle.note("a", t0 + step.at), step.written) << step.meaning;
  }
  EXPECT_FALSE(throttle.flush(t0 + seconds(100))) << "period from 60 s has not ended";
  // The line held back at 62 s belongs to the period that began at 60 s, so its count is due from
  // 120 s on.
  EXPECT_EQ(throttle.flush(t0 + seconds(120)), "1 more drops not shown");
  EXPECT_FALSE(throttle.flush(t0 + seconds(500))) << "each count once";
  EXPECT_EQ(throttle.note("a", t0 + seconds(501)), Lines{"a"});
  EXPECT_FALSE(throttle.flush(std::nullopt)) << "nothing held back";
  // A flush without a time also ends the period. Otherwise the lines at 501 s and 502 s would use
  // up the allowance of two, and the one at 503 s would be held back.
  EXPECT_EQ(throttle.note("a", t0 + seconds(502)), Lines{"a"});
  EXPECT_EQ(throttle.note("a", t0 + seconds(503)), Lines{"a"});
  EXPECT_EQ(throttle.note("a", t0 + seconds(504)), Lines{});
  EXPECT_EQ(throttle.flush(std::nullopt), "1 more drops not shown") << "the process ends";
}

}  // namespace
}  // namespace velmo::shell
