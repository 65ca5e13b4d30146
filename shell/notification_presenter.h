// The desktop's notification service, as each platform reaches it, and the one identity every
// notification of a run carries.
#pragma once

#include <memory>

#include "content/rgba_image_view.h"
#include "notify/notification_presenter.h"
#include "notify/notification_request.h"
#include "shell/launch_context.h"

namespace velmo::shell {

// The product's name and application identifier, from the LaunchContext: the one source of
// the sender (the name a freedesktop server shows, the desktop entry, the Windows AUMID) for
// the pages' notifications and the shell's own alike.
notify::ProductIdentity product_identity(const LaunchContext& context);

// Each backend implements it; the shell skeleton calls it once per run (Backend::
// notification_presenter()). `image` is the picture each notification carries.
std::shared_ptr<notify::NotificationPresenter> make_notification_presenter(
    const notify::ProductIdentity& identity, const content::RgbaImageView& image);

}  // namespace velmo::shell
