/*
 * Finds the running program's full path by retrying with a growing buffer, and derives its folder
 * from that path.
 */
#include "shell/win32/executable_folder.h"

#include <windows.h>

#include <string>

namespace velmo::shell::win32 {

std::optional<std::filesystem::path> executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    // A length equal to the buffer size means the path was cut off, so the buffer doubles: 260,
    // 520, 1040 and so on.
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path);
    }
    if (path.size() >= 32768) return std::nullopt;  // longer than any Windows path
    path.resize(path.size() * 2);
  }
}

std::optional<std::filesystem::path> executable_folder() {
  auto path = executable_path();
  if (!path || !path->has_parent_path()) return std::nullopt;
  return path->parent_path();
}

}  // namespace velmo::shell::win32
