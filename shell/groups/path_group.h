// The "path" group: path texts by the host's rules, and the user's usual folders.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "command/group_table.h"
#include "definition/app_folders.h"

namespace velmo::shell {

// The folders "resolve_directory" knows, as the platform finds them; absent when unknown.
struct UserFolders {
  definition::BaseFolders bases;  // configuration, data, local data, cache
  std::string identifier;         // the application's, for its own folders
  std::optional<std::filesystem::path> home, desktop, document, download, picture, audio, video,
      temp, executable;
};

class PathGroup final : public TableGroup {
 public:
  explicit PathGroup(UserFolders folders);

 private:
  std::expected<std::filesystem::path, std::string> folder(const std::string& name) const;
  UserFolders folders_;
};

}  // namespace velmo::shell
