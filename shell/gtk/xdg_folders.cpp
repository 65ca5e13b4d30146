/*
 * Asks GLib for the user's directories and copies each into an optional path, since GLib keeps
 * ownership of the strings it returns.
 */
#include "shell/gtk/xdg_folders.h"

#include <glib.h>

namespace velmo::shell::gtk {
namespace {

std::optional<std::filesystem::path> folder(const gchar* path) {
  // Null and empty both mean no folder.
  if (!path || !*path) return std::nullopt;
  return std::filesystem::path(path);
}

}  // namespace

definition::BaseFolders xdg_base_folders() {
  return definition::BaseFolders{
      .configuration = folder(g_get_user_config_dir()),
      .data = folder(g_get_user_data_dir()),
      .local_data = folder(g_get_user_data_dir()),
      .cache = folder(g_get_user_cache_dir()),
  };
}

}  // namespace velmo::shell::gtk
