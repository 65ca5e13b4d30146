/*
 * Finds the running program's path by asking the operating system, through the module file name on
 * Windows and a symbolic link elsewhere; a failure comes back as error text.
 */
#include "notify/executable_path.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <filesystem>
#include <system_error>
#endif

namespace velmo::notify {

#ifdef _WIN32

std::expected<std::string, std::string> running_executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  // Paths longer than the buffer come back cut short; try again with room to spare.
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
             path.size() &&
         path.size() < 32768) {
    // Doubling from 260 ends at 33280 characters, the first size past the loop's limit.
    path.resize(path.size() * 2);
  }
  // Zero means the call failed; a full buffer means the path was still cut short at the largest
  // size.
  if (length == 0 || length == path.size()) {
    return std::unexpected(std::string("cannot find the executable's path"));
  }
  const int wide_length = static_cast<int>(length);
  // The first call only measures. With an explicit length no terminator is counted or written.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, path.data(), wide_length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path.data(), wide_length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

#else

std::expected<std::string, std::string> running_executable_path() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected("cannot find the executable's path: " + error.message());
  return path.string();
}

#endif

}  // namespace velmo::notify
