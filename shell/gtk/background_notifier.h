// Shows notifications from a worker thread of its own: presenting one may block on the
// desktop's notification service, which the window's thread must never wait for.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "notify/toast_presenter.h"

namespace velmo::shell::gtk {

class BackgroundNotifier {
 public:
  explicit BackgroundNotifier(std::shared_ptr<notify::ToastPresenter> presenter);
  ~BackgroundNotifier();  // shows what is queued, then ends the worker
  BackgroundNotifier(const BackgroundNotifier&) = delete;
  BackgroundNotifier& operator=(const BackgroundNotifier&) = delete;

  // Any thread; returns at once.
  void send(notify::ToastRequest request);

 private:
  void work(const std::stop_token& stop);

  std::shared_ptr<notify::ToastPresenter> presenter_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<notify::ToastRequest> queue_;
  std::jthread worker_;  // last: started after, and stopped before, what it uses
};

}  // namespace velmo::shell::gtk
