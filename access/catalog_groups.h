// The command lists from which the permission catalogue is built.
#pragma once

#include <span>
#include <string_view>

namespace velmo::access {

struct GroupCommands {
  std::string_view key;                                // "core:window"
  std::span<const std::string_view> default_commands;  // allowed by the group's default set
  std::span<const std::string_view> other_commands;    // in the catalogue, outside the default set
};

// Every group with permissions of its own, in key order.
std::span<const GroupCommands> catalog_groups();

// The "core" group's default set: the default sets of the nine core groups, in this order.
std::span<const std::string_view> core_default_members();

}  // namespace velmo::access
