#include "notify/presenter_pool.h"

#include <algorithm>
#include <utility>

namespace velmo::notify {

PresenterPool::PresenterPool(std::shared_ptr<ToastPresenter> presenter, PoolLimits limits)
    : presenter_(std::move(presenter)), capacity_(limits.queue_capacity) {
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

bool PresenterPool::submit(ToastRequest request) {
  {
    const std::scoped_lock lock(mutex_);
    if (queue_.size() >= capacity_) {
      ++dropped_;
      return false;
    }
    queue_.push_back(std::move(request));
  }
  wake_.notify_one();
  return true;
}

std::size_t PresenterPool::dropped() const {
  const std::scoped_lock lock(mutex_);
  return dropped_;
}

void PresenterPool::work() {
  for (;;) {
    ToastRequest request;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      request = std::move(queue_.front());
      queue_.pop_front();
    }
    // The page was answered when the request was queued; a failure has nobody to go to.
    try {
      (void)presenter_->present(request);
    } catch (...) {
    }
  }
}

}  // namespace velmo::notify
