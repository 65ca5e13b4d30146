/*
 * Builds the permission catalogue from the static command lists: an allow and a deny permission
 * per command, and a default set per group that refers to permissions by identifier.
 */
#include "access/permission_catalog.h"

#include <algorithm>

#include "access/catalog_groups.h"

namespace velmo::access {
namespace {

// "set_title" -> "set-title"
std::string kebab(std::string_view command) {
  std::string name(command);
  std::ranges::replace(name, '_', '-');
  return name;
}

void add_command(GroupCatalog& group, std::string_view command) {
  const std::string name = kebab(command);
  Permission allow{.identifier = "allow-" + name, .allow_commands = {std::string(command)}};
  Permission deny{.identifier = "deny-" + name, .deny_commands = {std::string(command)}};
  // The pair constructs its key before its value, so the identifier is copied before the move
  // empties the permission.
  group.permissions.emplace(allow.identifier, std::move(allow));
  group.permissions.emplace(deny.identifier, std::move(deny));
}

}  // namespace

// Counts permissions, not sets, so the "core" group adds nothing.
std::size_t PermissionCatalog::permission_count() const {
  std::size_t count = 0;
  for (const auto& [key, group] : groups) count += group.permissions.size();
  return count;
}

PermissionCatalog build_permission_catalog() {
  PermissionCatalog catalog;

  GroupCatalog core;
  core.default_set.identifier = "default";
  for (std::string_view member : core_default_members()) {
    core.default_set.permissions.emplace_back(member);
  }
  // This group holds only a default set, whose members such as "core:window:default" point into
  // the groups added below.
  catalog.groups.emplace("core", std::move(core));

  for (const GroupCommands& commands : catalog_groups()) {
    GroupCatalog group;
    group.default_set.identifier = "default";
    for (std::string_view command : commands.default_commands) {
      add_command(group, command);
      // Must spell the identifier just as add_command does, since the set refers to the permission
      // by name: "set_title" gives "allow-set-title" in both.
      group.default_set.permissions.push_back("allow-" + kebab(command));
    }
    for (std::string_view command : commands.other_commands) add_command(group, command);
    catalog.groups.emplace(std::string(commands.key), std::move(group));
  }
  return catalog;
}

std::string command_group_of(std::string_view group_key) {
  constexpr std::string_view kCore = "core:";
  if (group_key.starts_with(kCore)) group_key.remove_prefix(kCore.size());
  return std::string(group_key);
}

}  // namespace velmo::access
