// The scripts every page of a web view receives before its own: the bridge object, the
// bridge's transport, and the plug-ins' page scripts.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/protocol/call_protocol.h"

namespace velmo::shell::gtk {

// The isolated script world in which the bridge's transport runs.
inline constexpr const char* kBridgeWorld = call_protocol::kBridgeWorld;

struct PageScriptSettings {
  std::string invocation_key;
  std::string pattern_json;                     // the bridge object's pattern description
  std::optional<std::string> prototype_script;  // runs first, when the definition asks
};

// Returns a new content manager that injects, into every frame at document start: the
// prototype script if any, the bridge object, its transport (isolated world), and each of
// `plugin_scripts` wrapped in a function, in that order.
GObjectPtr<WebKitUserContentManager> create_page_scripts(
    const PageScriptSettings& settings, const std::vector<std::string>& plugin_scripts);

}  // namespace velmo::shell::gtk
