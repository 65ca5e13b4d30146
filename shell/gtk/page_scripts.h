// The scripts every page of a web view receives before its own: the bridge object, the
// bridge's transport, and the plug-ins' page scripts.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmo::shell::gtk {

// The isolated script world in which the bridge's transport runs.
inline constexpr const char* kBridgeWorld = "velmo-bridge";

// Returns a new content manager that injects, into every frame at document start:
// the bridge object carrying `invocation_key`, its transport (isolated world), and each of
// `plugin_scripts` wrapped in a function, in that order.
WebKitUserContentManager* create_page_scripts(std::string_view invocation_key,
                                              const std::vector<std::string>& plugin_scripts);

}  // namespace velmo::shell::gtk
