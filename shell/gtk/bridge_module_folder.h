// Where the bridge's module for the engine's web processes lies.
#pragma once

#include <string>

namespace velmo::shell::gtk {

// The module's folder, found from the running executable: VELMO_MODULE_DIR
// (lib/<architecture>/velmo-workspace) beside the executable's own folder, in the build tree as
// in the package (/usr/bin, /usr/lib/<architecture>). A missing module is logged as an error:
// without it no command call reaches the shell.
std::string bridge_module_folder();

}  // namespace velmo::shell::gtk
