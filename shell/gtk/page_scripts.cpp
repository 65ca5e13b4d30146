#include "shell/gtk/page_scripts.h"

#include <nlohmann/json.hpp>

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/scripts/bridge_transport_js.h"
#include "shell/gtk/scripts/page_bridge_js.h"

namespace velmo::shell::gtk {
namespace {

constexpr std::string_view kKeyPlaceholder = "__VELMO_INVOKE_KEY__";

std::string bridge_script(std::string_view invocation_key) {
  std::string script(kPageBridgeScript);
  // The key is inserted as a JSON string literal, so no text of it can end the literal.
  script.replace(script.find(kKeyPlaceholder), kKeyPlaceholder.size(),
                 nlohmann::json(std::string(invocation_key)).dump());
  return script;
}

void add_script(WebKitUserContentManager* manager, const std::string& source,
                const char* world = nullptr) {
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(
                  source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

WebKitUserContentManager* create_page_scripts(std::string_view invocation_key,
                                              const std::vector<std::string>& plugin_scripts) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  add_script(manager, bridge_script(invocation_key));
  add_script(manager, std::string(kBridgeTransportScript), kBridgeWorld);
  for (const auto& script : plugin_scripts) {
    if (!script.empty()) add_script(manager, "(function () { " + script + " })();");
  }
  return manager;
}

}  // namespace velmo::shell::gtk
