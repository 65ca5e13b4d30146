// The shell's asynchronous runtime for command handlers: a few worker threads and a bounded
// queue, so that neither a slow handler nor a flood of calls holds up the window's thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmo::shell {

using Task = std::function<void()>;

// Where the command bridge runs handlers.
class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  // Queues `task`; false (and `task` destroyed unrun) when it cannot be taken.
  virtual bool post(Task task) = 0;
};

struct WorkerLimits {
  std::size_t threads = 2;
  // Tasks waiting, not counting those running. Room for a page's burst of notifications
  // (each call's body is at most 1 MiB, and small in practice).
  std::size_t queue_capacity = 256;
};

class WorkerPool final : public TaskRunner {
 public:
  explicit WorkerPool(WorkerLimits limits = {});
  // Finishes the running tasks, destroys the waiting ones unrun, joins the threads.
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  bool post(Task task) override;

 private:
  void work();

  std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  bool stopping_ = false;
  std::vector<std::jthread> workers_;  // last: started after, and joined before, the rest
};

}  // namespace velmo::shell
