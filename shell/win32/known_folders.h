// The user's folders on Windows: the known folders RoamingAppData and LocalAppData as base
// folders, and Downloads.
#pragma once

#include <filesystem>
#include <optional>

#include "definition/app_folders.h"

namespace velmo::shell::win32 {

definition::BaseFolders known_base_folders();
// Nothing when the user has none and none can be made.
std::optional<std::filesystem::path> downloads_folder();

}  // namespace velmo::shell::win32
