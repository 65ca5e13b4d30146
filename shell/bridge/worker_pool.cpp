/*
 * Runs posted tasks on a fixed set of threads fed from two lanes, split by task size. post() files
 * a task or refuses it, take_next() chooses between the lanes, and work() runs the choice with the
 * mutex released. mutex_ guards the lanes, the byte counts and the stop flag.
 */
#include "shell/bridge/worker_pool.h"

#include <algorithm>
#include <utility>

namespace velmo::shell {

WorkerPool::WorkerPool(WorkerLimits limits) : limits_(limits) {
  // Zero threads would leave every queued task waiting, so there is at least one.
  const std::size_t threads = std::max<std::size_t>(limits.threads, 1);
  workers_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  std::deque<Waiting> unrun_short;
  std::deque<Waiting> unrun_long;
  {
    const std::scoped_lock lock(mutex_);
    stopping_ = true;
    unrun_short.swap(short_lane_);
    unrun_long.swap(long_lane_);
  }
  wake_.notify_all();
  workers_.clear();  // joins
  // Destroyed outside the lock: a task's captures may answer a call as they go.
  unrun_short.clear();
  unrun_long.clear();
}

bool WorkerPool::post(Task task, TaskLoad load) {
  {
    const std::scoped_lock lock(mutex_);
    if (stopping_ || short_lane_.size() + long_lane_.size() >= limits_.queue_capacity) {
      return false;
    }
    if (load.bytes <= limits_.short_task_bytes) {
      short_lane_.push_back({std::move(task), std::string(load.owner), load.bytes});
    } else {
      auto held = long_bytes_.find(load.owner);
      // An owner without an entry has no long task waiting, so its first is taken whatever its
      // size. With a 16 MiB limit, 15 MiB waiting and 2 MiB more is refused.
      if (held == long_bytes_.end()) {
        held = long_bytes_.emplace(std::string(load.owner), 0).first;
      } else if (held->second + load.bytes > limits_.owner_queue_bytes) {
        return false;
      }
      held->second += load.bytes;
      long_lane_.push_back({std::move(task), std::string(load.owner), load.bytes});
    }
  }
  wake_.notify_one();
  return true;
}

WorkerPool::Waiting WorkerPool::take_next() {
  // With short_run at 8, eight short tasks pass a waiting long one, then the long one goes and the
  // count restarts.
  const bool long_is_due = short_taken_in_a_row_ >= limits_.short_run;
  if (!short_lane_.empty() && (long_lane_.empty() || !long_is_due)) {
    Waiting next = std::move(short_lane_.front());
    short_lane_.pop_front();
    short_taken_in_a_row_ = long_lane_.empty() ? 0 : short_taken_in_a_row_ + 1;
    return next;
  }
  Waiting next = std::move(long_lane_.front());
  long_lane_.pop_front();
  short_taken_in_a_row_ = 0;
  const auto held = long_bytes_.find(next.owner);
  held->second -= next.bytes;
  // The entry has to go at zero, since post() reads its absence as "none waiting".
  if (held->second == 0) long_bytes_.erase(held);
  return next;
}

void WorkerPool::work() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !short_lane_.empty() || !long_lane_.empty(); });
      // Stopping wins over waiting tasks, which the destructor has already taken out.
      if (stopping_) return;
      task = std::move(take_next().task);
    }
    task();
  }
}

}  // namespace velmo::shell
