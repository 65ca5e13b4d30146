// Path texts taken apart and put together by the host's rules (std::filesystem), as pages ask
// for them. Pure: no file is looked at.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::shell {

// Last component, trailing separators ignored; `suffix` is cut off when the name ends with it
// and is longer than it.
std::string path_basename(std::string_view path, std::string_view suffix = {});
// Everything before the last component; "." for a single relative component.
std::string path_dirname(std::string_view path);
// The last component's extension with its dot; empty for none and for dot files.
std::string path_extname(std::string_view path);
bool path_is_absolute(std::string_view path);
// "." and ".." resolved, separators collapsed, no trailing separator but the root's; "." for
// an empty result.
std::string path_normalize(std::string_view path);
// The parts joined with a separator (an absolute later part does not start over), normalized.
std::string path_join(const std::vector<std::string>& parts);
// The parts applied from `base` on, an absolute part starting over, normalized.
std::string path_resolve(const std::vector<std::string>& parts, const std::filesystem::path& base);

}  // namespace velmo::shell
