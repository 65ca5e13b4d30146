// Shows one notification on the desktop; one implementation per platform.
#pragma once

#include <expected>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "notify/notification_request.h"

namespace velmo::notify {

// Called when the user activates a notification that carries a click target; `activation_token`
// is what the desktop handed over with the activation so that the window may take the focus
// (an X11 startup id or an XDG activation token; empty when it gave none).
using ActivationSink = std::function<void(const ClickTarget& target, std::string activation_token)>;

// One per run: every notification of the run goes through it, the pages' and the shell's own
// (download notices), each through a presenter pool of its own.
class NotificationPresenter {
 public:
  virtual ~NotificationPresenter() = default;
  // Called from the presenter pools' worker threads, possibly from several at once.
  // Blocking here is fine; the page has had its answer already.
  virtual std::expected<void, std::string> present(const NotificationRequest& request) = 0;

  // Where activations go; an empty sink drops them (its owner is going). Any thread. The
  // presenter calls the sink from whichever thread the desktop reports activations on, and
  // a change waits for a call in progress, so that an owner that cleared its sink is not
  // called afterwards.
  void set_activation_sink(ActivationSink sink) {
    const std::scoped_lock lock(sink_mutex_);
    sink_ = std::move(sink);
  }

 protected:
  void report_activation(const ClickTarget& target, std::string activation_token) const {
    const std::scoped_lock lock(sink_mutex_);
    if (sink_) sink_(target, std::move(activation_token));
  }

 private:
  mutable std::mutex sink_mutex_;
  ActivationSink sink_;
};

}  // namespace velmo::notify
