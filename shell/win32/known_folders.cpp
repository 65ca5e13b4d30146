/*
 * Wraps SHGetKnownFolderPath: known_folder turns a folder id into an optional path, and the other
 * two functions call it with fixed ids.
 */
#include "shell/win32/known_folders.h"

#include <windows.h>
// windows.h first: shlobj.h needs its types.
#include <knownfolders.h>
#include <shlobj.h>

#include "shell/win32/handles.h"

namespace velmo::shell::win32 {

std::optional<std::filesystem::path> known_folder(const GUID& id, DWORD flags) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, flags, nullptr, &path);
  const CoTaskMemPtr<wchar_t> owned(path);  // freed even when the call fails
  if (FAILED(result) || path == nullptr) return std::nullopt;
  // The path copies the text, so it stays valid after `owned` frees the system's string on return.
  return std::filesystem::path(path);
}

definition::BaseFolders known_base_folders() {
  return definition::windows_base_folders(known_folder(FOLDERID_RoamingAppData),
                                          known_folder(FOLDERID_LocalAppData));
}

std::optional<std::filesystem::path> downloads_folder() {
  // The flag has the system create the folder if it does not exist yet.
  return known_folder(FOLDERID_Downloads, KF_FLAG_CREATE);
}

}  // namespace velmo::shell::win32
