#include "shell/main_thread.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmo::shell {
namespace {

// A loop the test drives by hand: which thread asks, whether the queue takes a task.
bool caller_on_main = false;
bool queue_takes = true;
std::vector<std::function<void()>> queued;

bool fake_on_main_thread() { return caller_on_main; }
bool fake_post(std::function<void()> task) {
  if (!queue_takes) return false;
  queued.push_back(std::move(task));
  return true;
}

constexpr MainThreadLoop kLoop{.on_main_thread = &fake_on_main_thread, .post = &fake_post};

struct Case {
  const char* name;
  bool on_main;
  bool takes;
  bool answer;      // what run_on_main_thread returns
  int ran_at_once;  // runs before it returns
  std::size_t queued;
};

TEST(RunOnMainThread, RunsAtOnceOnTheMainThreadAndQueuesElsewhere) {
  const Case cases[] = {
      {"on the main thread: runs before returning, nothing queued", true, true, true, 1, 0},
      {"on the main thread with a full queue: still runs", true, false, true, 1, 0},
      {"elsewhere: queued, not run", false, true, true, 0, 1},
      {"elsewhere, the loop refuses: false, neither run nor queued", false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    caller_on_main = c.on_main;
    queue_takes = c.takes;
    queued.clear();
    int runs = 0;
    EXPECT_EQ(run_on_main_thread(kLoop, [&] { ++runs; }), c.answer);
    EXPECT_EQ(runs, c.ran_at_once);
    ASSERT_EQ(queued.size(), c.queued);
    for (auto& task : queued) task();
    EXPECT_EQ(runs, c.answer ? 1 : 0);  // once, whichever way it went
  }
}

}  // namespace
}  // namespace velmo::shell
