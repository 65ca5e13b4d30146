// Presents notifications on a few worker threads, off the page's and the window's threads.
// What waits is bounded in count, in bytes and in time, so that a page raising thousands of
// notifications at once costs neither a thread each nor unbounded memory, and never hides what
// comes after the burst: the newest request is always kept, the shortest waiting one is taken
// first, a flood of long requests pushes out long ones first, and a long request that waited
// past `max_wait` (other than the newest) is not shown late. What is pushed out is not lost without
// a trace: it is counted, and once nothing else waits one summary notification ("N more
// notifications from ...") stands for all of it.
#pragma once

#include <chrono>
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
  // Requests waiting, not counting those being presented; and the bytes of their texts.
  std::size_t max_waiting = 32;
  std::size_t max_waiting_bytes = std::size_t{4} << 20;
  // How long a request longer than `short_bytes` may wait before it is summarised instead of
  // shown (the newest is shown however long it waited). Short ones are taken first, so with the
  // presenting of the one before it this bounds how late a chat's next message appears.
  std::chrono::milliseconds max_wait{1000};
  std::size_t short_bytes = 4096;
};

// Makes the summary notification for `count` requests that were not shown; `newest` is the last
// of them to join it.
using SummaryMaker =
    std::function<NotificationRequest(std::size_t count, const NotificationRequest& newest)>;

using PoolClock = std::function<std::chrono::steady_clock::time_point()>;

// The bytes a request holds in its texts, as counted against `max_waiting_bytes`.
std::size_t request_bytes(const NotificationRequest& request);

class PresenterPool {
 public:
  PresenterPool(std::shared_ptr<NotificationPresenter> presenter, SummaryMaker make_summary,
                PoolLimits limits = {}, PoolClock clock = &std::chrono::steady_clock::now);
  // Finishes the notifications being presented, discards those still waiting, joins the threads.
  ~PresenterPool();
  PresenterPool(const PresenterPool&) = delete;
  PresenterPool& operator=(const PresenterPool&) = delete;

  // Queues the request as the newest. Beyond the byte bound the largest other waiting requests
  // go into the summary, then beyond the count bound the oldest.
  void submit(NotificationRequest request);
  // Requests that were shown only as part of a summary, since the pool started.
  std::size_t summarised() const;

 private:
  struct Waiting {
    NotificationRequest request;
    std::chrono::steady_clock::time_point since;
    std::size_t bytes = 0;
  };
  void work();
  // Under the lock.
  void summarise(std::deque<Waiting>::iterator waiting);
  std::optional<NotificationRequest> take_next();

  std::shared_ptr<NotificationPresenter> presenter_;
  SummaryMaker make_summary_;
  PoolLimits limits_;
  PoolClock clock_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Waiting> queue_;
  std::size_t waiting_bytes_ = 0;
  std::size_t pending_summary_ = 0;                       // requests for the next summary
  std::optional<NotificationRequest> newest_summarised_;  // the last of them
  std::size_t summarised_ = 0;
  bool stopping_ = false;
  std::vector<std::jthread> workers_;  // last: started after, and joined before, the rest
};

}  // namespace velmo::notify
