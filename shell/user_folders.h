// The folders the "path" group resolves, as the platform finds them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "definition/app_folders.h"

namespace velmo::shell {

// Absent: the system does not know that folder.
struct UserFolders {
  definition::BaseFolders bases;  // configuration, data, local data, cache
  std::string identifier;         // the application's, for its own folders
  std::optional<std::filesystem::path> home, desktop, document, download, picture, audio, video,
      temp, executable;
};

}  // namespace velmo::shell
