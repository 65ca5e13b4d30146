// The one plug-in the application registers.
#pragma once

#include <memory>

#include "command/command_group.h"
#include "shell/shell.h"

namespace velmo::app {

// The notification plug-in, presenting through the run's one notification presenter under the
// application's identity, both of which the shell offers.
std::shared_ptr<shell::Plugin> make_notification_plugin(const shell::PluginServices& services);

}  // namespace velmo::app
