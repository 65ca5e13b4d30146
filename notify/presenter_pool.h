// Presents toasts on a few worker threads, off the page's and the window's threads. The queue
// is bounded so that a page creating thousands of notifications at once costs neither a
// thread each nor unbounded memory: when it is full, the newest request is dropped.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "notify/toast_presenter.h"

namespace velmo::notify {

struct PoolLimits {
  std::size_t threads = 2;
  std::size_t queue_capacity = 256;  // requests waiting, not counting those being presented
};

class PresenterPool {
 public:
  PresenterPool(std::shared_ptr<ToastPresenter> presenter, PoolLimits limits = {});
  // Finishes the toasts being presented, discards those still waiting, joins the threads.
  ~PresenterPool();
  PresenterPool(const PresenterPool&) = delete;
  PresenterPool& operator=(const PresenterPool&) = delete;

  // Queues the request; false when the queue is full and the request was dropped.
  bool submit(ToastRequest request);
  std::size_t dropped() const;

 private:
  void work();

  std::shared_ptr<ToastPresenter> presenter_;
  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<ToastRequest> queue_;
  std::size_t dropped_ = 0;
  bool stopping_ = false;
  std::vector<std::jthread> workers_;  // last: started after, and joined before, the rest
};

}  // namespace velmo::notify
