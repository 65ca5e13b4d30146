#include "shell/periodic_task.h"

#include <utility>

namespace velmo::shell {

PeriodicTask::PeriodicTask(std::chrono::milliseconds period, std::function<void()> task)
    : period_(period),
      task_(std::move(task)),
      thread_([this](std::stop_token stop) { run(std::move(stop)); }) {}

PeriodicTask::~PeriodicTask() {
  thread_.request_stop();  // wakes the wait below
  thread_.join();
}

void PeriodicTask::run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    // Nothing else wakes it: the wait ends with the period, or early with the stop.
    wake_.wait_for(lock, stop, period_, [] { return false; });
    if (stop.stop_requested()) return;
    lock.unlock();
    task_();
    lock.lock();
  }
}

}  // namespace velmo::shell
