/*
 * Tells builds apart by the metadata of the browser's executable alone, without opening or
 * starting the file.
 */
#include "shell/chromium/installed_build.h"

#include <sys/stat.h>

#include "shell/chromium/browser_process.h"

namespace velmo::shell::chromium {
namespace {

constexpr const char* kDebianBrowserBinary = "/usr/lib/chromium/chromium";

}  // namespace

std::filesystem::path build_file(const std::filesystem::path& executable) {
  return executable == kDebianChromium ? std::filesystem::path(kDebianBrowserBinary) : executable;
}

std::optional<std::string> installed_build(const std::filesystem::path& executable) {
  struct stat status {};
  // stat follows links, so a link gives the identity of its target; a directory or a missing file
  // gives none.
  if (::stat(build_file(executable).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return "build-" + std::to_string(status.st_ino) + "." + std::to_string(status.st_size) + "." +
         std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
}

}  // namespace velmo::shell::chromium
