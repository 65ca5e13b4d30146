#include "shell/notification_presenter.h"

#include "shell/gtk/notify/libnotify_presenter.h"

namespace velmo::shell {

std::shared_ptr<notify::NotificationPresenter> make_notification_presenter(
    std::string app_name, std::string application_id, const content::RgbaImageView& image) {
  auto presenter =
      std::make_shared<gtk::LibnotifyPresenter>(std::move(app_name), std::move(application_id));
  presenter->set_image(image.pixels, static_cast<int>(image.width), static_cast<int>(image.height));
  return presenter;
}

}  // namespace velmo::shell
