// What a page may do per user gesture.
#include "shell/policy/gesture_gate.h"

#include <gtest/gtest.h>

namespace velmo::shell {
namespace {

TEST(GestureGate, OneRequestPerGestureAndNoneWithout) {
  struct Step {
    const char* what;
    bool input;           // the user pressed a key or button first
    bool engine_gesture;  // the engine's flag on the request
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
  GestureGate gate;
  for (const auto& step : steps) {
    if (step.input) gate.input();
    EXPECT_EQ(gate.take(step.engine_gesture), step.allowed) << step.what;
  }
}

}  // namespace
}  // namespace velmo::shell
