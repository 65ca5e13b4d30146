// Command identifiers: "plugin:" + group + "|" + command for group commands; an identifier
// without the prefix names an application command. Compared as exact byte strings.
#pragma once

#include <string>
#include <string_view>

namespace velmo::access {

inline constexpr std::string_view kPluginPrefix = "plugin:";

// The shell's internal channel-data fetch, admitted from any origin.
inline constexpr std::string_view kChannelGroup = "__channel__";
inline constexpr std::string_view kChannelFetchCommand = "fetch";

struct SplitIdentifier {
  bool is_group_command = false;  // false: an application command
  std::string group;              // first piece after the prefix
  std::string command;            // second piece; empty when there is no "|"
};

// Splits the text after "plugin:" at each "|"; pieces after the second are ignored.
SplitIdentifier split_identifier(std::string_view identifier);

std::string group_command_identifier(std::string_view group, std::string_view command);

}  // namespace velmo::access
