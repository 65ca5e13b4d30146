#include "shell/gtk/page_scripts.h"

#include <nlohmann/json.hpp>

#include "shell/bridge/page_bridge_js.h"
#include "shell/gtk/scripts/bridge_transport_js.h"
#include "shell/gtk/webkit_ptr.h"

namespace velmo::shell::gtk {
namespace {

constexpr std::string_view kKeyPlaceholder = "__VELMO_INVOKE_KEY__";
constexpr std::string_view kPatternPlaceholder = "__VELMO_PATTERN__";

void fill(std::string& script, std::string_view placeholder, const std::string& value) {
  script.replace(script.find(placeholder), placeholder.size(), value);
}

std::string bridge_script(const PageScriptSettings& settings) {
  std::string script(kPageBridgeScript);
  // The key is inserted as a JSON string literal, so no text of it can end the literal; the
  // pattern is JSON text made by the shell.
  fill(script, kKeyPlaceholder, nlohmann::json(settings.invocation_key).dump());
  fill(script, kPatternPlaceholder, settings.pattern_json);
  return script;
}

void add_script(WebKitUserContentManager* manager, const std::string& source,
                const char* world = nullptr) {
  const auto script =
      adopt(world ? webkit_user_script_new_for_world(
                        source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
                  : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                           nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
}

}  // namespace

GObjectPtr<WebKitUserContentManager> create_page_scripts(
    const PageScriptSettings& settings, const std::vector<std::string>& plugin_scripts) {
  auto manager = adopt(webkit_user_content_manager_new());
  if (settings.prototype_script) add_script(manager.get(), *settings.prototype_script);
  add_script(manager.get(), bridge_script(settings));
  add_script(manager.get(), std::string(kBridgeTransportScript), kBridgeWorld);
  for (const auto& script : plugin_scripts) {
    if (!script.empty()) add_script(manager.get(), "(function () { " + script + " })();");
  }
  return manager;
}

}  // namespace velmo::shell::gtk
