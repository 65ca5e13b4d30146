/*
 * Gathers the user's folders from GLib, the XDG lookup and /proc into one value. A folder the
 * system does not name stays nullopt instead of becoming an empty path.
 */
#include "shell/gtk/user_folders.h"

#include <glib.h>

#include <system_error>

#include "shell/gtk/xdg_folders.h"

namespace velmo::shell::gtk {
namespace {

// Copies the string into the path, so GLib keeps ownership of `path` and nothing is freed here.
std::optional<std::filesystem::path> folder(const gchar* path) {
  if (!path || !*path) return std::nullopt;
  return std::filesystem::path(path);
}

std::optional<std::filesystem::path> special(GUserDirectory which) {
  return folder(g_get_user_special_dir(which));
}

}  // namespace

UserFolders linux_user_folders(std::string identifier) {
  std::error_code error;
  // The link leads to the running binary, whose parent is reported. The error_code overload makes
  // a failed read leave the field empty instead of throwing.
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return UserFolders{
      .bases = xdg_base_folders(),
      .identifier = std::move(identifier),
      .home = folder(g_get_home_dir()),
      .desktop = special(G_USER_DIRECTORY_DESKTOP),
      .document = special(G_USER_DIRECTORY_DOCUMENTS),
      .download = special(G_USER_DIRECTORY_DOWNLOAD),
      .picture = special(G_USER_DIRECTORY_PICTURES),
      .audio = special(G_USER_DIRECTORY_MUSIC),
      .video = special(G_USER_DIRECTORY_VIDEOS),
      .temp = folder(g_get_tmp_dir()),
      .executable = error ? std::nullopt : std::optional(executable.parent_path()),
  };
}

}  // namespace velmo::shell::gtk
