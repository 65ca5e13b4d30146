// A presenter for tests: records requests, and can hold the workers until released.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "notify/notification_presenter.h"

namespace velmo::notify::testing {

class FakePresenter : public NotificationPresenter {
 public:
  // With hold set, calls to present() block until release(). With fail set, a call still records
  // its request before it returns the error.
  explicit FakePresenter(bool hold = false, bool fail = false) : holding_(hold), fail_(fail) {}

  std::expected<void, std::string> present(const NotificationRequest& request) override {
    std::unique_lock lock(mutex_);
    ++entered_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !holding_; });
    presented_.push_back(request);
    changed_.notify_all();
    if (fail_) return std::unexpected("no notification server");
    return {};
  }

  // Plays the user activating a notification on the desktop.
  void activate(const ClickTarget& target, std::string token) {
    report_activation(target, std::move(token));
  }

  // Nothing sets the hold again, so later calls run straight through.
  void release() {
    const std::scoped_lock lock(mutex_);
    holding_ = false;
    changed_.notify_all();
  }

  // Waits until `count` calls have entered present(); false on timeout.
  bool wait_entered(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return entered_ >= count; });
  }
  bool wait_presented(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10),
                             [&] { return presented_.size() >= count; });
  }
  std::vector<NotificationRequest> presented() {
    const std::scoped_lock lock(mutex_);
    return presented_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_;
  bool fail_;
  std::size_t entered_ = 0;
  std::vector<NotificationRequest> presented_;
};

}  // namespace velmo::notify::testing
