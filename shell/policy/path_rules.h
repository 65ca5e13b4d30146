// Path texts taken apart and put together by the host's rules (std::filesystem), as pages ask
// for them: UTF-8 in and out. Pure: no file is looked at. Text that is not UTF-8, and a path
// that is no Unicode text, fail with the reason.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::shell {

using PathText = std::expected<std::string, std::string>;

// Last component, trailing separators ignored; `suffix` is cut off when the name ends with it
// and is longer than it.
PathText path_basename(std::string_view path, std::string_view suffix = {});
// Everything before the last component; "." for a single relative component.
PathText path_dirname(std::string_view path);
// The last component's extension with its dot; empty for none and for dot files.
PathText path_extname(std::string_view path);
std::expected<bool, std::string> path_is_absolute(std::string_view path);
// "." and ".." resolved, separators collapsed, no trailing separator but the root's; "." for
// an empty result.
PathText path_normalize(std::string_view path);
// The same for a path the host holds already.
std::filesystem::path normal_path(const std::filesystem::path& path);
// The parts joined with a separator (an absolute later part does not start over), normalized.
PathText path_join(const std::vector<std::string>& parts);
// The parts applied from `base` on, an absolute part starting over, normalized.
PathText path_resolve(const std::vector<std::string>& parts, const std::filesystem::path& base);

}  // namespace velmo::shell
