// The user's folders on Linux for the "path" group: the XDG base and user directories.
#pragma once

#include <string>

#include "shell/groups/path_group.h"

namespace velmo::shell::gtk {

UserFolders linux_user_folders(std::string identifier);

}  // namespace velmo::shell::gtk
