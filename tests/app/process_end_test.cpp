/*
 * Checks how the process ends on a fatal error, and how work runs on a thread with a stack of a
 * chosen size. The fatal cases are gtest death tests: the statement runs in a child process, whose
 * exit code and stderr are matched, so the test program itself goes on.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include "app/builder_thread.h"
#include "app/fatal.h"

namespace velmo::app {
namespace {

TEST(FatalError, ReportsThreadLocationAndMessageAndExitsWith101) {
  EXPECT_EXIT(
      {
        set_thread_name("main");
        fatal("Failed to setup app: no window");
      },
      testing::ExitedWithCode(101),
      "fatal error in thread 'main' at .*process_end_test.cpp:[0-9]+: Failed to setup app: no "
      "window");
}

TEST(FatalError, NamesTheSourceFileRelativeToTheSourceTree) {
  // A report carries where in the sources it came from, not the build machine's folders.
  EXPECT_EXIT(fatal("where"), testing::ExitedWithCode(101),
              "' at tests/app/process_end_test.cpp:[0-9]+: where");
}

TEST(BuilderThread, RunsTheWorkOnAThreadOfItsOwnWithTheAskedStack) {
  std::size_t stack_size = 0;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  // The work writes to this test's locals by reference, so the checks below rely on it having
  // finished when the call returns.
  auto ran = run_on_thread_with_stack("context-builder", kBuilderStackSize, [&] {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
    other_thread = !pthread_equal(caller, pthread_self());
  });
  ASSERT_TRUE(ran.has_value()) << ran.error();
  EXPECT_TRUE(other_thread);
  // Compared with at least, since the system may give a thread more stack than it asked for.
  EXPECT_GE(stack_size, kBuilderStackSize);
}

TEST(BuilderThread, ReportsTheSystemErrorWhenTheThreadCannotStart) {
  // A stack below the system minimum is refused by the system.
  auto ran = run_on_thread_with_stack("tiny", 1, [] { FAIL() << "must not run"; });
  EXPECT_FALSE(ran.has_value());
}

}  // namespace
}  // namespace velmo::app
