/*
 * Checks where and when tasks run. bind_main_thread() comes first, since it makes the test's
 * thread the main one.
 */
#include "shell/gtk/main_thread.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <thread>

namespace velmo::shell::gtk {
namespace {

void turn_the_loop() {
  // FALSE keeps the call from blocking; it returns false once nothing was ready to run.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

TEST(MainThread, ATaskFromAnotherThreadWaitsForTheLoopEvenWhenNoLoopRuns) {
  bind_main_thread();
  std::thread::id ran_on;
  bool queued = false;
  std::thread worker(
      [&] { queued = run_on_main_thread([&] { ran_on = std::this_thread::get_id(); }); });
  worker.join();
  EXPECT_TRUE(queued);
  // A default thread id belongs to no thread, so the task has not run yet.
  EXPECT_EQ(ran_on, std::thread::id()) << "ran on the worker";
  turn_the_loop();
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(MainThread, OnTheMainThreadARunIsAtOnceAndAPostAtTheNextTurn) {
  bind_main_thread();
  int runs = 0;
  EXPECT_TRUE(run_on_main_thread([&] { ++runs; }));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(post_to_main_thread([&] { ++runs; }));
  EXPECT_EQ(runs, 1);
  turn_the_loop();
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace velmo::shell::gtk
