// The user's base folders on Windows: the known folders RoamingAppData and LocalAppData.
#pragma once

#include "definition/app_folders.h"

namespace velmo::shell::win32 {

definition::BaseFolders known_base_folders();

}  // namespace velmo::shell::win32
