// The user's base folders on Linux, after the XDG base-directory rules.
#pragma once

#include "definition/app_folders.h"

namespace velmo::shell::gtk {

// Configuration: XDG config home; data and local data: XDG data home; cache: XDG cache home.
definition::BaseFolders xdg_base_folders();

}  // namespace velmo::shell::gtk
