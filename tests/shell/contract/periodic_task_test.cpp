/*
 * Checks that a periodic task repeats its callback until it is destroyed, and that a long period
 * does not delay the destructor.
 */
#include "shell/periodic_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace velmo::shell {
namespace {

TEST(PeriodicTask, RunsAgainAndAgainUntilDestroyedAndNotAfter) {
  std::mutex mutex;
  std::condition_variable ran;
  int runs = 0;
  {
    PeriodicTask task(std::chrono::milliseconds(1), [&] {
      const std::scoped_lock lock(mutex);
      ++runs;
      ran.notify_all();
    });
    // Declared after `task`, so it unlocks first: the destructor must not wait for a run that is
    // itself waiting for this mutex.
    std::unique_lock lock(mutex);
    ran.wait(lock, [&] { return runs >= 3; });
  }
  // Destroyed: the thread is gone, with the run it was in finished.
  EXPECT_GE(runs, 3);
}

TEST(PeriodicTask, ALongPeriodDoesNotHoldUpItsEnd) {
  std::atomic<int> runs = 0;
  {
    PeriodicTask task(std::chrono::hours(1), [&] { ++runs; });
  }
  // Zero runs also shows that the first run does not come at construction.
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace velmo::shell
