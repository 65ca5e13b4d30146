/*
 * Checks in which order a worker pool picks waiting tasks and at which bounds it turns new ones
 * away. Each case keeps the single worker busy with a holder task, queues named tasks of chosen
 * byte counts, then releases the worker and compares the names in the order they ran. The names
 * are written on the worker and read by the test, so a mutex and a condition variable guard them.
 * Tasks whose order matters must be posted before release(), because from then on the worker
 * empties the queue.
 */
#include "shell/bridge/worker_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace velmo::shell {
namespace {

// Exactly the short_task_bytes that one_worker() sets, so these tests also fix that a task at the
// limit still counts as short.
constexpr std::size_t kShort = 100;
constexpr std::size_t kLong = 1000;

// One worker, held by a first task until release(), so that what is posted next waits and the
// order in which it then runs shows the pool's choice.
class HeldPool {
 public:
  explicit HeldPool(WorkerLimits limits) : pool_(limits) {
    auto running = started_.get_future();
    EXPECT_TRUE(pool_.post(
        [this] {
          started_.set_value();
          gate_.wait();
        },
        {.owner = "holder", .bytes = 0}));
    // Waits until the holder runs, not merely until it is queued; a holder still waiting could
    // take one of the queue's slots and upset the count test.
    running.wait();
  }
  // Opens the gate even when an ASSERT left the test early; otherwise joining the worker, still
  // waiting on gate_, would never finish.
  ~HeldPool() { release(); }

  // Posts a task that records `name` when it runs.
  bool post(std::string name, std::string_view owner, std::size_t bytes) {
    return pool_.post(
        [this, name = std::move(name)] {
          const std::scoped_lock lock(mutex_);
          ran_.push_back(name);
          changed_.notify_all();
        },
        {.owner = owner, .bytes = bytes});
  }
  void release() {
    // A promise accepts one value and throws on a second, so the flag lets the destructor follow
    // an explicit release().
    if (!released_) open_.set_value();
    released_ = true;
  }
  std::vector<std::string> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    // Gives up after ten seconds and returns what ran so far, so a lost task shows as a wrong list
    // and not as a hang.
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return ran_.size() >= count; });
    return ran_;
  }

 private:
  std::promise<void> started_;
  std::promise<void> open_;
  // Built from open_, which therefore has to be declared before it.
  std::shared_future<void> gate_ = open_.get_future().share();
  bool released_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> ran_;
  WorkerPool pool_;  // last: joined before the rest goes
};

WorkerLimits one_worker(std::size_t owner_bytes = 1024 * 1024, std::size_t short_run = 8) {
  return {.threads = 1,
          .queue_capacity = 16,
          .short_task_bytes = kShort,
          .owner_queue_bytes = owner_bytes,
          .short_run = short_run};
}

TEST(WorkerPoolTest, AShortTaskRunsBeforeLongOnesPostedEarlier) {
  HeldPool pool(one_worker());
  ASSERT_TRUE(pool.post("long-1", "page", kLong));
  ASSERT_TRUE(pool.post("long-2", "page", kLong));
  ASSERT_TRUE(pool.post("short", "page", kShort));
  ASSERT_TRUE(pool.post("long-3", "page", kLong));
  pool.release();
  EXPECT_EQ(pool.wait_for(4), (std::vector<std::string>{"short", "long-1", "long-2", "long-3"}));
}

TEST(WorkerPoolTest, AStreamOfShortTasksLetsALongOneThroughAfterARun) {
  // With a run of 2, short-1 and short-2 pass the waiting long task, then it gets its turn before
  // short-3.
  HeldPool pool(one_worker(1024 * 1024, /*short_run=*/2));
  ASSERT_TRUE(pool.post("long", "page", kLong));
  for (const char* name : {"short-1", "short-2", "short-3", "short-4"}) {
    ASSERT_TRUE(pool.post(name, "page", kShort));
  }
  pool.release();
  EXPECT_EQ(pool.wait_for(5),
            (std::vector<std::string>{"short-1", "short-2", "long", "short-3", "short-4"}));
}

TEST(WorkerPoolTest, LongTasksOfOneOwnerAreBoundedByTheirBytes) {
  // The bound is 2001: a-1 and a-2 bring the owner to 2000, and a-3 would make it 3000.
  HeldPool pool(one_worker(/*owner_bytes=*/2 * kLong + 1));
  ASSERT_TRUE(pool.post("a-1", "a", kLong));
  ASSERT_TRUE(pool.post("a-2", "a", kLong));
  EXPECT_FALSE(pool.post("a-3", "a", kLong));      // over the owner's bytes
  EXPECT_TRUE(pool.post("a-short", "a", kShort));  // short ones are not counted against them
  EXPECT_TRUE(pool.post("b-1", "b", kLong));       // another owner has bytes of its own
  pool.release();
  const auto ran = pool.wait_for(4);
  EXPECT_EQ(ran.size(), 4u);
  // Once they ran, the owner's bytes are free again.
  EXPECT_TRUE(pool.post("a-4", "a", kLong));
  // The list is never emptied, so the count is the total since the start: four earlier tasks and
  // this one.
  EXPECT_EQ(pool.wait_for(5).back(), "a-4");
}

TEST(WorkerPoolTest, ALongTaskOverTheBoundIsTakenWhenItsOwnerHasNoneWaiting) {
  // The bound is 1000 and the first task has 10000 bytes. Refusing it would mean it could never
  // run, so it is taken while its owner has nothing waiting; after that even 1000 more are too
  // many.
  HeldPool pool(one_worker(/*owner_bytes=*/kLong));
  EXPECT_TRUE(pool.post("huge", "a", 10 * kLong));
  EXPECT_FALSE(pool.post("next", "a", kLong));
  pool.release();
  EXPECT_EQ(pool.wait_for(1), std::vector<std::string>{"huge"});
}

TEST(WorkerPoolTest, TheCountBoundCoversBothLanes) {
  WorkerLimits limits = one_worker();
  // The holder is already on the worker, so three posts fill the queue. The next is refused
  // whatever its lane, even for owner c, who has nothing waiting.
  limits.queue_capacity = 3;
  HeldPool pool(limits);
  ASSERT_TRUE(pool.post("long", "a", kLong));
  ASSERT_TRUE(pool.post("short-1", "a", kShort));
  ASSERT_TRUE(pool.post("short-2", "b", kShort));
  EXPECT_FALSE(pool.post("short-3", "b", kShort));
  EXPECT_FALSE(pool.post("long-2", "c", kLong));
  pool.release();
  EXPECT_EQ(pool.wait_for(3).size(), 3u);
}

}  // namespace
}  // namespace velmo::shell
