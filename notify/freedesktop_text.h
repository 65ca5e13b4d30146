// The text a freedesktop notification server gets for a notification: the summary as plain
// text and the body as escaped markup, each whole (no NUL cuts it short) and valid UTF-8.
#pragma once

#include <string>

#include "notify/notification_request.h"

namespace velmo::notify {

struct FreedesktopText {
  std::string summary;
  std::string body;
};

FreedesktopText freedesktop_text(const NotificationRequest& request);

}  // namespace velmo::notify
