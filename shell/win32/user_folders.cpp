/*
 * Gathers the current user's standard folders, the temporary folder and the executable's folder
 * into one UserFolders value. They are looked up anew at each call; nothing is cached here.
 */
#include "shell/win32/user_folders.h"

#include <windows.h>
// windows.h first: knownfolders.h needs its types.
#include <knownfolders.h>

#include "shell/win32/executable_folder.h"
#include "shell/win32/known_folders.h"

namespace velmo::shell::win32 {
namespace {

std::optional<std::filesystem::path> temp_folder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  // On success the length leaves out the terminator, so at most MAX_PATH fits the buffer; a larger
  // result is the size that would be needed, and the buffer then holds no usable path. Taking the
  // parent turns "C:\Temp\" into "C:\Temp".
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  // GetTempPathW ends the folder with a separator; the other folders have none.
  return std::filesystem::path(buffer, buffer + length).parent_path();
}

}  // namespace

UserFolders windows_user_folders(std::string identifier) {
  return UserFolders{
      .bases = known_base_folders(),
      .identifier = std::move(identifier),
      .home = known_folder(FOLDERID_Profile),
      .desktop = known_folder(FOLDERID_Desktop),
      .document = known_folder(FOLDERID_Documents),
      .download = known_folder(FOLDERID_Downloads),
      .picture = known_folder(FOLDERID_Pictures),
      .audio = known_folder(FOLDERID_Music),
      .video = known_folder(FOLDERID_Videos),
      .temp = temp_folder(),
      .executable = executable_folder(),
  };
}

}  // namespace velmo::shell::win32
