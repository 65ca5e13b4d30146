// The desktop notification that tells how a download ended: a title and a line of text, with no
// icon, sound or click of its own; a saved file's carries the buttons to open and show it. It is
// sent under the application's identity by the same rule as a page's notification
// (make_notification_request), so that on Windows it shows as the application's, not under the
// stand-in identity.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "notify/notification_options.h"
#include "notify/notification_request.h"

namespace velmo::shell {

inline notify::NotificationRequest download_notice(
    const notify::ProductIdentity& identity, std::string_view executable_path, std::string title,
    std::string body, std::vector<notify::NotificationAction> actions = {}) {
  notify::NotificationOptions options;
  options.title = std::move(title);
  options.body = std::move(body);
  auto request = notify::make_notification_request(options, identity, executable_path);
  request.actions = std::move(actions);
  return request;
}

}  // namespace velmo::shell
