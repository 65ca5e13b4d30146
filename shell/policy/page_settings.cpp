/*
 * Maps single settings to what pages and the origin check consume, keeping no state.
 */
#include "shell/policy/page_settings.h"

#include <nlohmann/json.hpp>
#include <variant>

namespace velmo::shell {

std::string bridge_pattern_json(const definition::Pattern& pattern) {
  const bool isolation = std::holds_alternative<definition::IsolationPattern>(pattern);
  // Every alternative but IsolationPattern is reported as brownfield.
  return nlohmann::json{{"pattern", isolation ? "isolation" : "brownfield"}}.dump();
}

std::optional<std::string> prototype_script(const definition::SecuritySettings& security) {
  if (!security.freeze_prototype) return std::nullopt;
  return std::string(kFreezePrototypeScript);
}

access::LocalOriginRules local_origin_rules(const definition::BuildSettings& build,
                                            access::LocalOriginRules platform_rules) {
  if (build.frontend) {
    if (const auto* address = std::get_if<url::Url>(&*build.frontend)) {
      const std::string origin = address->origin();
      // "null" is how an opaque origin is written, a data: address's for one; it identifies no
      // particular site, so it must not enter the list of the application's origins.
      if (origin != "null") platform_rules.application_origins.push_back(origin);
    }
  }
  return platform_rules;
}

}  // namespace velmo::shell
