#include "notify/presenter_pool.h"

#include <algorithm>
#include <utility>

namespace velmo::notify {

std::size_t request_bytes(const NotificationRequest& request) {
  const auto size_of = [](const std::optional<std::string>& text) {
    return text ? text->size() : 0;
  };
  return request.title.size() + size_of(request.body) + size_of(request.icon) +
         size_of(request.sound) + size_of(request.sender_id);
}

PresenterPool::PresenterPool(std::shared_ptr<NotificationPresenter> presenter,
                             SummaryMaker make_summary, PoolLimits limits, PoolClock clock)
    : presenter_(std::move(presenter)),
      make_summary_(std::move(make_summary)),
      limits_(limits),
      clock_(std::move(clock)) {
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

void PresenterPool::submit(NotificationRequest request) {
  {
    const std::scoped_lock lock(mutex_);
    const std::size_t bytes = request_bytes(request);
    queue_.push_back(Waiting{.request = std::move(request), .since = clock_(), .bytes = bytes});
    waiting_bytes_ += bytes;
    // The newest stays, whatever its size: it is what the user has to see. Over the byte bound
    // the largest go first, so that a flood of large notifications does not push out the
    // small ones between them (a chat's next message) just for being older.
    while (queue_.size() > 1 && waiting_bytes_ > limits_.max_waiting_bytes) {
      summarise(std::ranges::max_element(queue_.begin(), std::prev(queue_.end()),
                                         std::ranges::less{}, &Waiting::bytes));
    }
    while (queue_.size() > 1 && queue_.size() > limits_.max_waiting) summarise(queue_.begin());
  }
  wake_.notify_one();
}

std::size_t PresenterPool::summarised() const {
  const std::scoped_lock lock(mutex_);
  return summarised_;
}

void PresenterPool::summarise(std::deque<Waiting>::iterator waiting) {
  Waiting left_out = std::move(*waiting);
  queue_.erase(waiting);
  waiting_bytes_ -= left_out.bytes;
  ++pending_summary_;
  ++summarised_;
  newest_summarised_ = std::move(left_out.request);
}

std::optional<NotificationRequest> PresenterPool::take_next() {
  // Shown this late a long one would only delay the others: it joins the summary. A short one
  // costs the server little and is what a conversation sends, so it is shown however late.
  const auto now = clock_();
  for (auto waiting = queue_.begin(); queue_.size() > 1 && waiting != std::prev(queue_.end());) {
    if (now - waiting->since > limits_.max_wait && waiting->bytes > limits_.short_bytes) {
      const auto offset = waiting - queue_.begin();
      summarise(waiting);
      waiting = queue_.begin() + offset;
    } else {
      ++waiting;
    }
  }
  if (!queue_.empty()) {
    // The cheapest first (the oldest of equals), so that a short message is not held up by the
    // long ones of a flood that came just before it.
    const auto next = std::ranges::min_element(queue_, std::ranges::less{}, &Waiting::bytes);
    Waiting taken = std::move(*next);
    queue_.erase(next);
    waiting_bytes_ -= taken.bytes;
    return std::move(taken.request);
  }
  // The summary waits for the queue, so that one stands for a whole burst.
  if (pending_summary_ > 0) {
    auto summary = make_summary_(std::exchange(pending_summary_, 0), *newest_summarised_);
    newest_summarised_.reset();
    return summary;
  }
  return std::nullopt;
}

void PresenterPool::work() {
  for (;;) {
    std::optional<NotificationRequest> request;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || pending_summary_ > 0; });
      if (stopping_) return;
      request = take_next();
    }
    if (!request) continue;
    // The page was answered when the request was queued; a failure has nobody to go to.
    try {
      (void)presenter_->present(*request);
    } catch (...) {
    }
  }
}

}  // namespace velmo::notify
