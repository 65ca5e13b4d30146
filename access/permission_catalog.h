// The permission catalogue of every command group known when the table was resolved.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmo::access {

// One permission: the commands it allows and denies. The optional members are part of the
// record's shape; no permission of this program sets them.
struct Permission {
  std::string identifier = {};  // "allow-set-title"
  std::vector<std::string> allow_commands = {};
  std::vector<std::string> deny_commands = {};
  std::optional<std::string> description = {};
  std::optional<std::vector<nlohmann::json>> scope_allow = {};
  std::optional<std::vector<nlohmann::json>> scope_deny = {};
  std::optional<std::vector<std::string>> platforms = {};
  std::optional<std::uint64_t> version = {};  // non-zero when present
};

// A named list of permission identifiers. A member without ":" names a permission or set of
// the same group; "group:name" names one of another group.
struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;
};

struct GroupCatalog {
  PermissionSet default_set;
  std::map<std::string, Permission, std::less<>> permissions;  // by identifier
  std::map<std::string, PermissionSet, std::less<>> permission_sets;
  std::optional<nlohmann::json> global_scope_schema;
};

struct PermissionCatalog {
  std::map<std::string, GroupCatalog, std::less<>>
      groups;  // "core", "core:app", ..., "notification"

  std::size_t permission_count() const;
};

// The catalogue of the shell's core groups, the log group and the notification group.
PermissionCatalog build_permission_catalog();

// "core:window" -> "window"; other group keys are their own command group name.
std::string command_group_of(std::string_view group_key);

}  // namespace velmo::access
