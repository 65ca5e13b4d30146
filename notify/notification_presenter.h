// Shows one notification on the desktop; one implementation per platform.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <utility>

#include "notify/notification_request.h"

namespace velmo::notify {

// Called when the user activates a notification that carries a click target; `activation_token`
// is what the desktop handed over with the activation so that the window may take the focus
// (an X11 startup id or an XDG activation token; empty when it gave none).
using ActivationSink = std::function<void(const ClickTarget& target, std::string activation_token)>;

class NotificationPresenter {
 public:
  virtual ~NotificationPresenter() = default;
  // Called from the presenter pool's worker threads, possibly from two at once.
  // Blocking here is fine; the page has had its answer already.
  virtual std::expected<void, std::string> present(const NotificationRequest& request) = 0;

  // Set once, before the first present(); the presenter calls it from whichever thread the
  // desktop reports activations on.
  void set_activation_sink(ActivationSink sink) { sink_ = std::move(sink); }

 protected:
  void report_activation(const ClickTarget& target, std::string activation_token) const {
    if (sink_) sink_(target, std::move(activation_token));
  }

 private:
  ActivationSink sink_;
};

}  // namespace velmo::notify
