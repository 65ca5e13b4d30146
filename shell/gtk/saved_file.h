// What the user may do with a saved download: open it with the desktop's handler for its type,
// or show it in its folder. Both hand the work to other programs without waiting for them, so
// the window never blocks; a failure is logged.
#pragma once

#include <filesystem>

namespace velmo::shell::gtk {

// Through GIO, the desktop's default application for the file's type.
void open_saved_file(const std::filesystem::path& file);

// The file selected in the desktop's file manager (org.freedesktop.FileManager1.ShowItems on
// the session bus); where no file manager answers there, the folder through its default
// handler.
void show_saved_file(const std::filesystem::path& file);

}  // namespace velmo::shell::gtk
