#include "notify/freedesktop_text.h"

#include "notify/body_markup.h"
#include "notify/notification_text.h"

namespace velmo::notify {

FreedesktopText freedesktop_text(const NotificationRequest& request) {
  // The summary is plain text for freedesktop servers: it goes as it is.
  return FreedesktopText{.summary = without_nul(request.title),
                         .body = escape_body_markup(without_nul(request.body.value_or("")))};
}

}  // namespace velmo::notify
