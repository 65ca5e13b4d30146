// What the definition's security and build settings make of every page and every caller:
// the bridge object's pattern, the prototype-freezing script, and which origins are the
// shell's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "access/classify_origin.h"
#include "definition/app_definition.h"

namespace velmo::shell {

// The pattern description the page-side bridge object carries, as JSON text:
// {"pattern":"brownfield"} or {"pattern":"isolation"}.
std::string bridge_pattern_json(const definition::Pattern& pattern);

// Runs before every other script of a page when the definition asks for frozen prototypes.
inline constexpr std::string_view kFreezePrototypeScript = "Object.freeze(Object.prototype);";

// The script to add first to every page, if any.
std::optional<std::string> prototype_script(const definition::SecuritySettings& security);

// `platform_rules` (the forms of local origin the platform serves), plus the frontend's
// origin when the build settings give the frontend as an address: pages there are the
// application's own too.
access::LocalOriginRules local_origin_rules(const definition::BuildSettings& build,
                                            access::LocalOriginRules platform_rules);

}  // namespace velmo::shell
