// The one plug-in the application registers.
#pragma once

#include <memory>

#include "command/command_group.h"

namespace velmo::app {

// The notification plug-in, presenting through the desktop's notification service.
std::shared_ptr<shell::Plugin> make_notification_plugin();

}  // namespace velmo::app
