// How a streak of a page's script dialogs is stopped.
#include "shell/policy/dialog_streak.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace velmo::shell {
namespace {

// Rows run in order against one streak, with each dialog closing at the second it opened. Offers
// come at 2 s and 22 s because the 18-second gap before 20 s starts the count again.
TEST(DialogStreak, OffersToStopFromTheThirdInARowAndThenSuppresses) {
  using std::chrono::seconds;
  // A fixed time point plus offsets replaces the real clock, so the test neither waits nor depends
  // on machine speed.
  const DialogStreak::Clock::time_point start{};
  struct Step {
    const char* what;
    seconds open_at;
    bool user_stops;  // takes the offer on this dialog
    DialogShow shown;
  };
  const Step steps[] = {
      {"first", seconds(0), false, DialogShow::kPlain},
      {"second in a row", seconds(1), false, DialogShow::kPlain},
      {"third in a row", seconds(2), false, DialogShow::kWithStopOffer},
      {"a pause breaks the streak", seconds(20), false, DialogShow::kPlain},
      {"in a row again", seconds(21), false, DialogShow::kPlain},
      {"offered again", seconds(22), true, DialogShow::kWithStopOffer},
      {"stopped", seconds(23), false, DialogShow::kSuppressed},
      {"stopped even after a pause", seconds(100), false, DialogShow::kSuppressed},
  };
  DialogStreak streak;
  for (const auto& step : steps) {
    const auto shown = streak.opened(start + step.open_at);
    EXPECT_EQ(shown, step.shown) << step.what;
    // The user takes the offer while the dialog is still open, so stop() comes before closed().
    if (step.user_stops) streak.stop();
    // A suppressed dialog was not shown, so no close is reported for it.
    if (shown != DialogShow::kSuppressed) streak.closed(start + step.open_at);
  }
  streak.page_changed();
  EXPECT_FALSE(streak.stopped());
  EXPECT_EQ(streak.opened(start + seconds(101)), DialogShow::kPlain) << "the next page starts anew";
}

}  // namespace
}  // namespace velmo::shell
