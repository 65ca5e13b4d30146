/*
 * Takes group command identifiers apart and puts them together, copying the pieces so that they
 * outlive the text they came from.
 */
#include "access/command_identifier.h"

namespace velmo::access {

SplitIdentifier split_identifier(std::string_view identifier) {
  if (!identifier.starts_with(kPluginPrefix)) return {};
  const std::string_view rest = identifier.substr(kPluginPrefix.size());
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return {true, std::string(rest), {}};
  const std::string_view after = rest.substr(bar + 1);
  // For "plugin:a|b|c" this gives group "a" and command "b"; without a second bar, find returns
  // npos and the whole remainder is taken.
  return {true, std::string(rest.substr(0, bar)), std::string(after.substr(0, after.find('|')))};
}

std::string group_command_identifier(std::string_view group, std::string_view command) {
  std::string identifier(kPluginPrefix);
  identifier.append(group).append("|").append(command);
  return identifier;
}

}  // namespace velmo::access
