/*
 * Derives the module's folder from the executable's path and returns it even when the module is
 * missing.
 */
#include "shell/gtk/bridge_module_folder.h"

#include <filesystem>
#include <system_error>

#include "support/log/log.h"

namespace velmo::shell::gtk {

std::string bridge_module_folder() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // From /usr/bin/name the two parent steps give /usr.
  const auto folder = executable.parent_path().parent_path() / VELMO_MODULE_DIR;
  // The link's error is tested first because the file check overwrites `error`.
  if (error || !std::filesystem::is_regular_file(folder / "velmo-bridge.so", error)) {
    log::error("the bridge's module is missing from " + folder.string() +
               "; no command call can reach the shell");
  }
  return folder.string();
}

}  // namespace velmo::shell::gtk
