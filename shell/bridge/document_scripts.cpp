/*
 * Builds the ordered list of scripts that a web view runs ahead of a document's own.
 * document_script_settings() fixes what depends on the key and the security settings,
 * document_scripts() combines that with the transport and the plug-ins, and joined_scripts()
 * flattens the list, which drops each script's world.
 */
#include "shell/bridge/document_scripts.h"

#include <nlohmann/json.hpp>

#include "shell/bridge/page_bridge_js.h"
#include "shell/policy/page_settings.h"

namespace velmo::shell {
namespace {

constexpr std::string_view kKeyPlaceholder = "__VELMO_INVOKE_KEY__";
constexpr std::string_view kPatternPlaceholder = "__VELMO_PATTERN__";

// Replaces the first occurrence only. The placeholder must be present: replace throws
// std::out_of_range when find returns npos.
void fill(std::string& script, std::string_view placeholder, const std::string& value) {
  script.replace(script.find(placeholder), placeholder.size(), value);
}

std::string bridge_script(const DocumentScriptSettings& settings) {
  std::string script(kPageBridgeScript);
  // The key goes in as a JSON string literal, so no text of it can end the literal; the
  // pattern is JSON text made by the shell.
  fill(script, kKeyPlaceholder, nlohmann::json(settings.invocation_key).dump());
  fill(script, kPatternPlaceholder, settings.pattern_json);
  return script;
}

}  // namespace

DocumentScriptSettings document_script_settings(std::string invocation_key,
                                                const definition::SecuritySettings& security) {
  return {.invocation_key = std::move(invocation_key),
          .pattern_json = bridge_pattern_json(security.pattern),
          .prototype_script = prototype_script(security)};
}

std::vector<DocumentScript> document_scripts(const DocumentScriptSettings& settings,
                                             std::string_view transport,
                                             const std::vector<std::string>& plugin_scripts) {
  std::vector<DocumentScript> scripts;
  if (settings.prototype_script) scripts.push_back({*settings.prototype_script});
  scripts.push_back({bridge_script(settings)});
  scripts.push_back({std::string(transport), ScriptWorld::kBridge});
  for (const auto& script : plugin_scripts) {
    // The function keeps a plug-in's `var` and function declarations out of the page's global
    // scope and apart from other plug-ins.
    if (!script.empty()) scripts.push_back({"(function () { " + script + " })();"});
  }
  return scripts;
}

std::string joined_scripts(const std::vector<DocumentScript>& scripts) {
  std::string all;
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    // The line feed stops a script that ends in a line comment from swallowing the start of the
    // next.
    if (i > 0) all += '\n';
    all += scripts[i].source;
  }
  return all;
}

}  // namespace velmo::shell
