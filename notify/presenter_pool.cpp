#include "notify/presenter_pool.h"

#include <algorithm>
#include <utility>

namespace velmo::notify {

PresenterPool::PresenterPool(std::shared_ptr<NotificationPresenter> presenter,
                             SummaryMaker make_summary, PoolLimits limits)
    : presenter_(std::move(presenter)),
      make_summary_(std::move(make_summary)),
      capacity_(limits.queue_capacity) {
  const std::size_t threads = std::max<std::size_t>(limits.threads, 1);
  workers_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

PresenterPool::~PresenterPool() {
  {
    const std::scoped_lock lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  workers_.clear();  // joins
}

bool PresenterPool::submit(NotificationRequest request) {
  bool accepted = false;
  {
    const std::scoped_lock lock(mutex_);
    if (pending_summary_ > 0 || queue_.size() >= capacity_) {
      ++pending_summary_;
      ++summarised_;
      newest_summarised_ = std::move(request);
    } else {
      queue_.push_back(std::move(request));
    }
    accepted = pending_summary_ == 0;
  }
  wake_.notify_one();
  return accepted;
}

std::size_t PresenterPool::summarised() const {
  const std::scoped_lock lock(mutex_);
  return summarised_;
}

void PresenterPool::work() {
  for (;;) {
    NotificationRequest request;
    {
      std::unique_lock lock(mutex_);
      // A pending summary waits for the queue: it stands for what came after the queued ones.
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || pending_summary_ > 0; });
      if (stopping_) return;
      if (!queue_.empty()) {
        request = std::move(queue_.front());
        queue_.pop_front();
      } else {
        request = make_summary_(std::exchange(pending_summary_, 0), *newest_summarised_);
        newest_summarised_.reset();
      }
    }
    // The page was answered when the request was queued; a failure has nobody to go to.
    try {
      (void)presenter_->present(request);
    } catch (...) {
    }
  }
}

}  // namespace velmo::notify
