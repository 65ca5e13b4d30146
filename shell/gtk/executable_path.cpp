/*
 * Finds the running program's file by reading the Linux link /proc/self/exe; a failed read comes
 * back as error text, not an exception.
 */
#include "shell/executable_path.h"

#include <filesystem>
#include <system_error>

namespace velmo::shell {

std::expected<std::string, std::string> running_executable_path() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected("cannot find the executable's path: " + error.message());
  return path.string();
}

}  // namespace velmo::shell
