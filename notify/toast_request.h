// What the bridge hands to a toast presenter for one notification.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "notify/notification_options.h"

namespace velmo::notify {

struct ToastRequest {
  std::string title;
  std::optional<std::string> body;
  std::optional<std::string> icon;
  std::optional<std::string> sound;
  // The Windows application user model identifier the toast is sent under; none for a
  // development build (the presenter then uses a stand-in identity).
  std::optional<std::string> sender_id;
};

struct ProductIdentity {
  std::string product_name;    // the title when the page gives none
  std::string application_id;  // the sender identity
};

// `executable_path` is the running executable's full path. A development build, run from its
// "\target\debug" or "\target\release" output folder, is not registered under the
// application identifier, so it sends without one (Windows paths; compared as text, case
// included).
ToastRequest make_toast_request(const NotificationOptions& options, const ProductIdentity& identity,
                                std::string_view executable_path);

// The one toast that stands for `count` notifications the presenting queue had no room for:
// "N more notifications from <product>", silent, sent under the identity of the newest of them.
ToastRequest make_summary_request(std::size_t count, const ProductIdentity& identity,
                                  const ToastRequest& newest);

}  // namespace velmo::notify
