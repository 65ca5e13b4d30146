// The user's folders on Windows: the known folders RoamingAppData and LocalAppData as base
// folders, Downloads, and any other known folder by its id.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>

#include "definition/app_folders.h"

namespace velmo::shell::win32 {

// The folder's path (FOLDERID_...); nothing when the system cannot name it.
std::optional<std::filesystem::path> known_folder(const GUID& id, DWORD flags = 0);
definition::BaseFolders known_base_folders();
// Nothing when the user has none and none can be made.
std::optional<std::filesystem::path> downloads_folder();

}  // namespace velmo::shell::win32
