/*
 * Runs posted tasks on threads that share one bounded queue. A task is taken out under the mutex
 * but run after its release, so posting and other workers go on meanwhile.
 */
#include "shell/bridge/worker_pool.h"

#include <algorithm>
#include <utility>

namespace velmo::shell {

WorkerPool::WorkerPool(WorkerLimits limits) : capacity_(limits.queue_capacity) {
  // With no thread at all, an accepted task would wait until the pool is destroyed.
  const std::size_t threads = std::max<std::size_t>(limits.threads, 1);
  workers_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  std::deque<Task> unrun;
  {
    const std::scoped_lock lock(mutex_);
    stopping_ = true;
    unrun.swap(queue_);
  }
  wake_.notify_all();
  workers_.clear();  // joins
  // Destroyed outside the lock: a task's captures may answer a call as they go.
  unrun.clear();
}

bool WorkerPool::post(Task task) {
  {
    const std::scoped_lock lock(mutex_);
    if (stopping_ || queue_.size() >= capacity_) return false;
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
  return true;
}

void WorkerPool::work() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Tested before the queue is touched, so no waiting task is started once stopping has begun.
      if (stopping_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

}  // namespace velmo::shell
