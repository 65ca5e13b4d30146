/*
 * Wraps each document script in a WebKit user script and adds them, in the order document_scripts
 * gives, to one fresh content manager.
 */
#include "shell/gtk/page_scripts.h"

#include "shell/gtk/scripts/bridge_transport_js.h"
#include "shell/gtk/webkit_ptr.h"

namespace velmo::shell::gtk {
namespace {

void add_script(WebKitUserContentManager* manager, const DocumentScript& script) {
  const char* source = script.source.c_str();
  // Only kBridge scripts run in the isolated world, out of reach of page code; the others share
  // the page's globals. The null allow and block lists mean no address is left out.
  const auto user_script = adopt(
      script.world == ScriptWorld::kBridge
          ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                             kBridgeWorld, nullptr, nullptr)
          : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  // The manager takes its own reference, so user_script may go with this scope.
  webkit_user_content_manager_add_script(manager, user_script.get());
}

}  // namespace

GObjectPtr<WebKitUserContentManager> create_page_scripts(
    const PageScriptSettings& settings, const std::vector<std::string>& plugin_scripts) {
  auto manager = adopt(webkit_user_content_manager_new());
  for (const auto& script : document_scripts(settings, kBridgeTransportScript, plugin_scripts)) {
    add_script(manager.get(), script);
  }
  return manager;
}

}  // namespace velmo::shell::gtk
