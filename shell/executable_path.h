// The running executable's full path, as the notification plug-in needs it.
#pragma once

#include <expected>
#include <string>

namespace velmo::notify {

// Reads /proc/self/exe; fails on systems without it (the Windows layer supplies its own).
std::expected<std::string, std::string> running_executable_path();

}  // namespace velmo::notify
