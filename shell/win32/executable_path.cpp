/*
 * Turns the optional path from win32::executable_path into UTF-8 text, or into an error message
 * when there is none.
 */
#include "shell/executable_path.h"

#include "shell/win32/executable_folder.h"
#include "shell/win32/wide_text.h"

namespace velmo::shell {

std::expected<std::string, std::string> running_executable_path() {
  const auto path = win32::executable_path();
  if (!path) return std::unexpected(std::string("cannot find the executable's path"));
  return win32::to_utf8(path->native());
}

}  // namespace velmo::shell
