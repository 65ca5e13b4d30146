// The "path" group: path texts by the host's rules, and the user's usual folders.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "command/group_table.h"
#include "shell/user_folders.h"

namespace velmo::shell {

class PathGroup final : public TableGroup {
 public:
  explicit PathGroup(UserFolders folders);

 private:
  std::expected<std::filesystem::path, std::string> folder(const std::string& name) const;
  UserFolders folders_;
};

}  // namespace velmo::shell
