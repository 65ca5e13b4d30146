// Runs a task again and again, a period apart, on a thread of its own, until it is destroyed:
// for work that must happen on time whether or not anything else happens, and that is safe on
// any thread (the bridge writing the counts of the log lines it held back once their period
// ended, say). The thread sleeps between runs; destroying the object wakes it and waits for a
// run in progress.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace velmo::shell {

class PeriodicTask {
 public:
  // The first run is one `period` from now.
  PeriodicTask(std::chrono::milliseconds period, std::function<void()> task);
  ~PeriodicTask();
  PeriodicTask(const PeriodicTask&) = delete;
  PeriodicTask& operator=(const PeriodicTask&) = delete;

 private:
  void run(std::stop_token stop);

  std::chrono::milliseconds period_;
  std::function<void()> task_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread thread_;  // last: it starts once the members above exist
};

}  // namespace velmo::shell
