// The desktop's notification service, as each platform reaches it.
#pragma once

#include <memory>
#include <string>

#include "content/rgba_image_view.h"
#include "notify/notification_presenter.h"

namespace velmo::shell {

// `app_name` is shown as the sender, `application_id` identifies the application to the
// desktop, and `image` is the picture each notification carries.
std::shared_ptr<notify::NotificationPresenter> make_notification_presenter(
    std::string app_name, std::string application_id, const content::RgbaImageView& image);

}  // namespace velmo::shell
