// What a page may do per user gesture, and how a streak of script dialogs is stopped.
#include <gtest/gtest.h>

#include <vector>

#include "shell/policy/dialog_streak.h"
#include "shell/policy/gesture_gate.h"

namespace velmo::shell {
namespace {

// A request needs both an input seen by the shell and the engine's gesture flag. Being refused for
// lack of the flag does not use up the input: the row after that refusal is allowed without a new
// press. Once a request is allowed, the input is spent.
TEST(GestureGate, OneRequestPerGestureAndNoneWithout) {
  struct Step {
    const char* what;
    bool input;          // the user pressed a key or button first
    bool engine_gesture; // the engine's flag on the request
    bool allowed;
  };
  const Step steps[] = {
      {"before any input", false, true, false},
      {"the engine says no gesture", true, false, false},
      {"the same input, now flagged", false, true, true},
      {"a second request of that gesture", false, true, false},
      {"a hundredth", false, true, false},
      {"the next click", true, true, true},
      {"two presses, one request", true, false, false},
      {"...then another", true, true, true},
      {"and no more", false, true, false},
  };
  // One gate serves all rows, so their order matters.
  GestureGate gate;
  for (const auto& step : steps) {
    // Inputs do not add up. Two presses followed by one allowed request leave nothing for the "and
    // no more" row.
    if (step.input) gate.input();
    EXPECT_EQ(gate.take(step.engine_gesture), step.allowed) << step.what;
  }
}

// The third dialog in a row carries the offer, and a long enough pause starts the count again.
// Once the user has stopped the dialogs, even the 77 seconds between the last two rows do not
// bring them back.
TEST(DialogStreak, OffersToStopFromTheThirdInARowAndThenSuppresses) {
  using std::chrono::seconds;
  // Times are offsets from this fixed point, so the pauses are simulated and not waited for.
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
  // Kept across all rows, since each result depends on the dialogs before it.
  DialogStreak streak;
  for (const auto& step : steps) {
    const auto shown = streak.opened(start + step.open_at);
    EXPECT_EQ(shown, step.shown) << step.what;
    if (step.user_stops) streak.stop();
    // Reported only for dialogs that were shown; a suppressed one has nothing to close.
    if (shown != DialogShow::kSuppressed) streak.closed(start + step.open_at);
  }
  // A new page clears the stop as well as the count, so one page's dialogs do not silence the next
  // page.
  streak.page_changed();
  EXPECT_FALSE(streak.stopped());
  EXPECT_EQ(streak.opened(start + seconds(101)), DialogShow::kPlain) << "the next page starts anew";
}

}  // namespace
}  // namespace velmo::shell
