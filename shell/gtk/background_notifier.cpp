/*
 * Hands notifications over a mutex-guarded queue to one worker, which presents them in the order
 * sent. On destruction the worker is told to stop, empties the queue, and is joined as worker_ is
 * destroyed.
 */
#include "shell/gtk/background_notifier.h"

#include "support/log/log.h"

namespace velmo::shell::gtk {

BackgroundNotifier::BackgroundNotifier(std::shared_ptr<notify::ToastPresenter> presenter)
    : presenter_(std::move(presenter)),
      worker_([this](const std::stop_token& stop) { work(stop); }) {}

BackgroundNotifier::~BackgroundNotifier() {
  worker_.request_stop();
  wake_.notify_all();
}

void BackgroundNotifier::send(notify::ToastRequest request) {
  {
    const std::scoped_lock lock(mutex_);
    queue_.push_back(std::move(request));
  }
  wake_.notify_one();
}

void BackgroundNotifier::work(const std::stop_token& stop) {
  while (true) {
    notify::ToastRequest next;
    {
      std::unique_lock lock(mutex_);
      // A stop still lets the queued notifications out: they report finished work.
      wake_.wait(lock, stop, [this] { return !queue_.empty(); });
      // The wait ends with an empty queue only after a stop.
      if (queue_.empty()) return;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    // Presented with the lock released, so a slow service does not hold up send().
    if (auto shown = presenter_->present(next); !shown) {
      log::warning("cannot show the notification '" + next.title + "': " + shown.error());
    }
  }
}

}  // namespace velmo::shell::gtk
