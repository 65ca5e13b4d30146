// The scripts every page of a web view receives before its own (shell/bridge puts them
// together), added to a content manager of the engine's.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "shell/bridge/document_scripts.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/protocol/call_protocol.h"

namespace velmo::shell::gtk {

// The isolated script world in which the bridge's transport runs.
inline constexpr const char* kBridgeWorld = call_protocol::kBridgeWorld;

using PageScriptSettings = DocumentScriptSettings;

// Returns a new content manager that injects the document scripts into every frame at
// document start, the transport in the bridge's isolated world.
GObjectPtr<WebKitUserContentManager> create_page_scripts(
    const PageScriptSettings& settings, const std::vector<std::string>& plugin_scripts);

}  // namespace velmo::shell::gtk
