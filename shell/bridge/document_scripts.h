// The scripts every document of a web view receives before its own, put together once for
// every backend: frozen prototypes when the definition asks, the page-side bridge object, the
// platform's transport, and the plug-ins' page scripts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "definition/app_definition.h"

namespace velmo::shell {

// The script world a document script runs in. An engine without isolated worlds (WebView2)
// runs them all in the page's.
enum class ScriptWorld {
  kPage,
  kBridge,  // the isolated world of the bridge's transport
};

struct DocumentScript {
  std::string source;
  ScriptWorld world = ScriptWorld::kPage;

  bool operator==(const DocumentScript&) const = default;
};

struct DocumentScriptSettings {
  std::string invocation_key;
  std::string pattern_json;                     // the bridge object's pattern description
  std::optional<std::string> prototype_script;  // runs first, when the definition asks
};

// This run's key with what the definition's security settings make of every page.
DocumentScriptSettings document_script_settings(std::string invocation_key,
                                                const definition::SecuritySettings& security);

// In order: the prototype script if any; the bridge object with the key and the pattern filled
// in; `transport` in the bridge's world; each non-empty plug-in script in a function of its own.
std::vector<DocumentScript> document_scripts(const DocumentScriptSettings& settings,
                                             std::string_view transport,
                                             const std::vector<std::string>& plugin_scripts);

// The scripts as one, in order, for an engine that takes one script per document.
std::string joined_scripts(const std::vector<DocumentScript>& scripts);

}  // namespace velmo::shell
