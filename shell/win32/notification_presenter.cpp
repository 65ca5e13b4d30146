#include "shell/notification_presenter.h"

#include "shell/win32/toast_presenter.h"

namespace velmo::shell {

// Toasts carry their sender's identity and no image; the arguments are for other platforms.
std::shared_ptr<notify::NotificationPresenter> make_notification_presenter(
    std::string, std::string, const content::RgbaImageView&) {
  return std::make_shared<win32::WinRtToastPresenter>();
}

}  // namespace velmo::shell
