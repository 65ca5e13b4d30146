/*
 * Derives the application's folders from base folders passed in, without touching the disk. A
 * table gives each folder kind its base and optional tail, while the web view's profile folder
 * follows rules of its own. An unknown base is an error for the former and an empty result for the
 * latter.
 */
#include "definition/app_folders.h"

namespace velmo::definition {
namespace {

struct FolderRule {
  std::string_view name;
  // A pointer to member lets the static table name a field before there is a BaseFolders object to
  // read it from.
  std::optional<std::filesystem::path> BaseFolders::*base;
  std::string_view tail;  // joined after the identifier when not empty
};

// The enumerator's value is the row index, so the rows must keep the order of FolderKind, and a
// new kind needs its row at the same position.
const FolderRule& rule_for(FolderKind kind) {
  static const FolderRule kRules[] = {
      {"configuration", &BaseFolders::configuration, {}}, {"data", &BaseFolders::data, {}},
      {"local data", &BaseFolders::local_data, {}},       {"cache", &BaseFolders::cache, {}},
      {"log", &BaseFolders::local_data, "logs"},
  };
  return kRules[static_cast<std::size_t>(kind)];
}

}  // namespace

BaseFolders windows_base_folders(std::optional<std::filesystem::path> roaming,
                                 std::optional<std::filesystem::path> local) {
  return {.configuration = roaming, .data = roaming, .local_data = local, .cache = local};
}

std::expected<std::filesystem::path, std::string> app_folder(FolderKind kind,
                                                             std::string_view identifier,
                                                             const BaseFolders& bases) {
  const FolderRule& rule = rule_for(kind);
  const auto& base = bases.*rule.base;
  if (!base) {
    return std::unexpected("the base folder of the application " + std::string(rule.name) +
                           " folder is unknown");
  }
  // With local data base "L" and identifier "app", the log folder is L/app/logs.
  std::filesystem::path folder = *base / identifier;
  if (!rule.tail.empty()) folder /= rule.tail;
  return folder;
}

std::optional<std::filesystem::path> profile_folder(const WindowDefinition& window,
                                                    std::string_view identifier,
                                                    const BaseFolders& bases) {
  // A rooted path is taken as given. On Windows \srv\profile (no drive) is rooted but not
  // absolute; joined under the base it would replace the base's path all the same.
  if (window.data_directory && window.data_directory->has_root_directory()) {
    return *window.data_directory;
  }
  if (!bases.local_data) return std::nullopt;
  if (!window.data_directory) return *bases.local_data / identifier;
  // Here the window's label takes the identifier's place: label "main" with directory "p" gives
  // <base>/main/p.
  return *bases.local_data / window.label / *window.data_directory;
}

}  // namespace velmo::definition
