// The user's folders on Windows for the "path" group: the known folders, the temporary folder
// and the executable's.
#pragma once

#include <string>

#include "shell/user_folders.h"

namespace velmo::shell::win32 {

UserFolders windows_user_folders(std::string identifier);

}  // namespace velmo::shell::win32
