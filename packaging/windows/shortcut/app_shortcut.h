// Writes a Start-menu shortcut that carries the application's identifier, so that Windows
// attributes the application's toasts to the shortcut (its name and icon) and shows them, and
// the toast activator's CLSID, which keeps them in the notification centre and clickable there.
#pragma once

#include <windows.h>

#include <expected>
#include <string>

namespace velmo::packaging {

struct AppShortcut {
  std::wstring link_path;    // the .lnk file to write (replaced when it exists)
  std::wstring target_path;  // the executable the shortcut starts
  std::wstring app_id;       // its System.AppUserModel.ID
  std::wstring description;  // the shortcut's comment (tooltip)
};

struct ShortcutError {
  const char* step;  // the call that failed
  HRESULT result;
};

// Needs COM initialised on the calling thread.
std::expected<void, ShortcutError> write_app_shortcut(const AppShortcut& shortcut);

}  // namespace velmo::packaging
