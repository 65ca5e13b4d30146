// Plug-ins joining the command bridge while a shell is built, the same on every platform.
#pragma once

#include <expected>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "command/command_group.h"
#include "shell/bridge/command_bridge.h"

namespace velmo::shell {

// Hands each plug-in its settings entry (null when the definition has none) and `host`, and
// registers it with `bridge`, in order. Returns the plug-ins' page scripts in the same order, or
// the first registration the bridge refused.
std::expected<std::vector<std::string>, std::string> register_plugins(
    CommandBridge& bridge, const std::vector<std::shared_ptr<Plugin>>& plugins,
    const std::map<std::string, Json>& configured, const std::shared_ptr<PluginHost>& host);

}  // namespace velmo::shell
