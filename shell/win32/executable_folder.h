// Where the running executable lives.
#pragma once

#include <filesystem>
#include <optional>

namespace velmo::shell::win32 {

std::optional<std::filesystem::path> executable_path();
// The executable's directory; absent when the system cannot tell.
std::optional<std::filesystem::path> executable_folder();

}  // namespace velmo::shell::win32
