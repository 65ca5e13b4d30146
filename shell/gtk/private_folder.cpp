#include "shell/gtk/private_folder.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/gtk/file_descriptor.h"

namespace velmo::shell::gtk {
namespace {

constexpr mode_t kPrivate = 0700;

std::string failure(const std::filesystem::path& folder, std::string_view what, int error) {
  return "cannot " + std::string(what) + " " + folder.string() + ": " + std::strerror(error);
}

std::expected<void, std::string> tighten(const std::filesystem::path& folder) {
  // Opened without following a link, so the mode changed is that of the folder we checked.
  const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(failure(folder, "open", errno));
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return std::unexpected(failure(folder, "inspect", errno));
  if (status.st_uid != ::geteuid()) {
    return std::unexpected(folder.string() + " belongs to another user; its mode is left alone");
  }
  if ((status.st_mode & 07777) == kPrivate) return {};
  if (::fchmod(fd.get(), kPrivate) != 0) {
    return std::unexpected(failure(folder, "restrict access to", errno));
  }
  return {};
}

}  // namespace

std::expected<void, std::string> make_private_folder(const std::filesystem::path& folder,
                                                     ExistingFolder existing) {
  struct stat status {};
  const bool existed = ::lstat(folder.c_str(), &status) == 0;
  if (!existed) {
    // Missing parents get the same mode: the XDG base folders are the user's own.
    if (g_mkdir_with_parents(folder.c_str(), kPrivate) != 0) {
      return std::unexpected(failure(folder, "create", errno));
    }
    // The umask may have taken bits away, never added them; set exactly 0700 all the same.
    return tighten(folder);
  }
  if (existing == ExistingFolder::kLeave) return {};
  return tighten(folder);
}

}  // namespace velmo::shell::gtk
