// Presents notifications on a few worker threads, off the page's and the window's threads. The
// queue is bounded so that a page creating thousands of notifications at once costs neither a
// thread each nor unbounded memory. What does not fit is not lost without a trace: it is
// counted, and once the queue has drained one summary notification ("N more notifications from
// ...") stands for all of it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "notify/notification_presenter.h"

namespace velmo::notify {

struct PoolLimits {
  std::size_t threads = 2;
  std::size_t queue_capacity = 256;  // requests waiting, not counting those being presented
};

// Makes the summary notification for `count` requests that did not fit; `newest` is the last of
// them.
using SummaryMaker =
    std::function<NotificationRequest(std::size_t count, const NotificationRequest& newest)>;

class PresenterPool {
 public:
  PresenterPool(std::shared_ptr<NotificationPresenter> presenter, SummaryMaker make_summary,
                PoolLimits limits = {});
  // Finishes the notifications being presented, discards those still waiting, joins the threads.
  ~PresenterPool();
  PresenterPool(const PresenterPool&) = delete;
  PresenterPool& operator=(const PresenterPool&) = delete;

  // Queues the request; false when the queue was full and the request joined the summary.
  // Once a summary is pending, later requests join it too, so the notifications keep their order.
  bool submit(NotificationRequest request);
  // Requests that were shown only as part of a summary, since the pool started.
  std::size_t summarised() const;

 private:
  void work();

  std::shared_ptr<NotificationPresenter> presenter_;
  SummaryMaker make_summary_;
  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<NotificationRequest> queue_;
  std::size_t pending_summary_ = 0;                // requests waiting for the next summary
  std::optional<NotificationRequest> newest_summarised_;  // the last of them
  std::size_t summarised_ = 0;
  bool stopping_ = false;
  std::vector<std::jthread> workers_;  // last: started after, and joined before, the rest
};

}  // namespace velmo::notify
