/*
 * Names the browser's profile folder and makes sure it exists, belongs to the effective user and
 * has mode 0700. The checks and the mode change go through one descriptor, so they concern the
 * same directory.
 */
#include "shell/chromium/profile_folder.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "shell/chromium/handles.h"

namespace velmo::shell::chromium {
namespace {

constexpr mode_t kPrivate = 0700;

// The error number comes in as a value, read before the string building here could change errno.
std::string failure(const std::filesystem::path& folder, std::string_view what, int error) {
  return "cannot " + std::string(what) + " " + folder.string() + ": " + std::strerror(error);
}

}  // namespace

std::filesystem::path chromium_profile_folder(const std::filesystem::path& app_folder) {
  return app_folder / "chromium";
}

std::expected<void, std::string> make_profile_folder(const std::filesystem::path& folder) {
  // An existing directory counts as success here, so its owner and mode still have to be checked
  // below.
  if (g_mkdir_with_parents(folder.c_str(), kPrivate) != 0) {
    return std::unexpected(failure(folder, "create", errno));
  }
  // Opened without following a link, so the folder whose mode is set is the one checked.
  const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return std::unexpected(failure(folder, "open", errno));
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return std::unexpected(failure(folder, "inspect", errno));
  if (status.st_uid != ::geteuid()) {
    return std::unexpected(folder.string() + " belongs to another user");
  }
  // The mask takes in the set-id and sticky bits, so 02700 is reset to 0700 just as 0755 is.
  if ((status.st_mode & 07777) != kPrivate && ::fchmod(fd.get(), kPrivate) != 0) {
    return std::unexpected(failure(folder, "restrict access to", errno));
  }
  return {};
}

}  // namespace velmo::shell::chromium
