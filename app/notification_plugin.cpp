/*
 * Builds the notification plug-in from the shell's services, passing the executable path lookup as
 * a function instead of a finished path.
 */
#include "app/notification_plugin.h"

#include "notify/notification_plugin.h"
#include "shell/executable_path.h"

namespace velmo::app {

std::shared_ptr<shell::Plugin> make_notification_plugin(const shell::PluginServices& services) {
  return std::make_shared<notify::NotificationPlugin>(services.identity, services.notifications,
                                                      &shell::running_executable_path);
}

}  // namespace velmo::app
