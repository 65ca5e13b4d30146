#include "app/notification_plugin.h"

#include "content/window_icon.h"
#include "definition/product.h"
#include "notify/notification_plugin.h"
#include "shell/executable_path.h"
#include "shell/notification_presenter.h"

namespace velmo::app {

std::shared_ptr<shell::Plugin> make_notification_plugin() {
  const std::string product_name(definition::kProductName);
  const std::string identifier(definition::kApplicationIdentifier);
  return std::make_shared<notify::NotificationPlugin>(
      notify::ProductIdentity{.product_name = product_name, .application_id = identifier},
      shell::make_notification_presenter(product_name, identifier, content::default_window_icon()),
      &shell::running_executable_path);
}

}  // namespace velmo::app
