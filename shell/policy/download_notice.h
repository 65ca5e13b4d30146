// The desktop notification that tells how a download ended: a title and a line of text, with no
// icon, sound or click of its own.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "notify/notification_request.h"

namespace velmo::shell {

inline notify::NotificationRequest download_notice(std::string title, std::string body) {
  return notify::NotificationRequest{.title = std::move(title),
                                     .body = std::move(body),
                                     .icon = std::nullopt,
                                     .sound = std::nullopt,
                                     .sender_id = std::nullopt,
                                     .click = std::nullopt};
}

}  // namespace velmo::shell
