// The shell's asynchronous runtime for command handlers: a few worker threads and a bounded
// queue, so that neither a slow handler nor a flood of calls holds up the window's thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velmo::shell {

using Task = std::function<void()>;

// What a task holds while it waits: the bytes it carries (a call's arguments) and whose they
// are (the calling web view), so that one page's large calls cannot fill the queue.
struct TaskLoad {
  std::string_view owner;
  std::size_t bytes = 0;
};

// Where the command bridge runs handlers.
class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  // Queues `task`; false (and `task` destroyed unrun) when it cannot be taken.
  virtual bool post(Task task, TaskLoad load) = 0;
};

struct WorkerLimits {
  std::size_t threads = 2;
  // Tasks waiting, not counting those running. Room for a page's burst of notifications.
  std::size_t queue_capacity = 256;
  // Tasks of at most this many bytes wait in a lane of their own, which the workers serve
  // first: a short call is not held up behind the parsing of large ones.
  std::size_t short_task_bytes = 16 * 1024;
  // Bytes one owner's waiting long tasks may carry: 16 calls of the largest arguments
  // (1 MiB). A long task is always taken when its owner has no other waiting; short ones are
  // bounded by their count alone, so that a page's flood of large calls leaves room for its
  // next short one.
  std::size_t owner_queue_bytes = 16 * 1024 * 1024;
  // Short tasks taken in a row while a long one waits before the long one goes first, so that
  // a stream of short calls does not hold long ones back for ever.
  std::size_t short_run = 8;
};

class WorkerPool final : public TaskRunner {
 public:
  explicit WorkerPool(WorkerLimits limits = {});
  // Finishes the running tasks, destroys the waiting ones unrun, joins the threads.
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  bool post(Task task, TaskLoad load) override;

 private:
  struct Waiting {
    Task task;
    std::string owner;
    std::size_t bytes = 0;
  };

  void work();
  // The next task to run, taken out of its lane; the queue is not empty.
  Waiting take_next();

  WorkerLimits limits_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Waiting> short_lane_;
  std::deque<Waiting> long_lane_;
  std::map<std::string, std::size_t, std::less<>> long_bytes_;  // by owner; none at zero
  std::size_t short_taken_in_a_row_ = 0;
  bool stopping_ = false;
  std::vector<std::jthread> workers_;  // last: started after, and joined before, the rest
};

}  // namespace velmo::shell
