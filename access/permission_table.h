// The resolved permission table: which command may be called, from which kind of page, in
// which window. Built once at start, never written afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "access/command_grant.h"

namespace velmo::access {

// Scope values of a command or a group; no grant of this program refers to one.
struct ScopeRecord {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

// Identifier -> grants, in resolve order. Ordered by byte order; looked up by exact match.
using GrantMap = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

struct ResolvedPermissionTable {
  GrantMap allowed;
  GrantMap denied;
  std::map<std::uint64_t, ScopeRecord> command_scopes;
  std::map<std::string, ScopeRecord, std::less<>> global_scopes;
  // True when the application declared a table for its own un-prefixed commands; when false,
  // local pages call application commands without consulting the table.
  bool app_commands_declared = false;
};

}  // namespace velmo::access
