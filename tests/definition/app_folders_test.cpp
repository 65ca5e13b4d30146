/*
 * Checks how the application's folders follow from the platform's base folders and the application
 * identifier. app_folder handles each kind of folder, and profile_folder applies the rule for a
 * window's own data directory. Both take the bases as an argument, so the tests can pass made-up
 * paths.
 */
#include "definition/app_folders.h"

#include <gtest/gtest.h>

namespace velmo::definition {
namespace {

using std::filesystem::path;

constexpr std::string_view kId = "com.dorvane.velmo";

// The first path is the base for configuration and data, the second for local data, cache and
// logs.
const BaseFolders kWindows = windows_base_folders(path("/roaming"), path("/local"));

struct FolderCase {
  FolderKind kind;
  const char* expected;
};

TEST(AppFolders, JoinTheIdentifierOntoEachKindsBase) {
  const FolderCase cases[] = {
      {FolderKind::Configuration, "/roaming/com.dorvane.velmo"},
      {FolderKind::Data, "/roaming/com.dorvane.velmo"},
      {FolderKind::LocalData, "/local/com.dorvane.velmo"},
      {FolderKind::Cache, "/local/com.dorvane.velmo"},
      {FolderKind::Log, "/local/com.dorvane.velmo/logs"},
  };
  for (const FolderCase& c : cases) {
    auto folder = app_folder(c.kind, kId, kWindows);
    ASSERT_TRUE(folder.has_value()) << c.expected << ": " << folder.error();
    EXPECT_EQ(*folder, path(c.expected));
  }
}

TEST(AppFolders, UseTheBasesGivenPerKind) {
  // The Linux layer's XDG mapping: config, data and cache homes apart.
  const BaseFolders xdg{.configuration = path("/h/.config"),
                        .data = path("/h/.local/share"),
                        .local_data = path("/h/.local/share"),
                        .cache = path("/h/.cache")};
  EXPECT_EQ(app_folder(FolderKind::Configuration, kId, xdg), path("/h/.config") / kId);
  EXPECT_EQ(app_folder(FolderKind::Cache, kId, xdg), path("/h/.cache") / kId);
  // Logs are built on local_data and not on cache. With the Windows bases both are /local, so it
  // is this mapping that tells them apart.
  EXPECT_EQ(app_folder(FolderKind::Log, kId, xdg), path("/h/.local/share") / kId / "logs");
}

// With the roaming base known and the local one missing, data still resolves, while the three
// kinds built on the local base fail.
TEST(AppFolders, FailWhenTheBaseIsUnknown) {
  const BaseFolders no_local = windows_base_folders(path("/roaming"), std::nullopt);
  EXPECT_TRUE(app_folder(FolderKind::Data, kId, no_local).has_value());
  for (FolderKind kind : {FolderKind::LocalData, FolderKind::Cache, FolderKind::Log}) {
    auto folder = app_folder(kind, kId, no_local);
    ASSERT_FALSE(folder.has_value());
    EXPECT_NE(folder.error().find("unknown"), std::string::npos) << folder.error();
  }
  // The log folder borrows the local data base, yet its error must still mention the log.
  auto log = app_folder(FolderKind::Log, kId, no_local);
  EXPECT_NE(log.error().find("log"), std::string::npos) << log.error();
}

// Empty braces in a row mean no value: an unset data directory, an unknown local base, or no
// profile folder as the result.
struct ProfileCase {
  const char* name;
  std::optional<path> data_directory;
  std::optional<path> local_base;
  std::optional<path> expected;
};

// An absolute directory is used as it is and needs no base. A relative one goes under the local
// base and the window's label, without the identifier: store/a for the window side becomes
// /local/side/store/a. With no directory set, the result is base and identifier. The last two give
// nothing when the base is unknown.
TEST(ProfileFolder, FollowsTheDataDirectoryRule) {
  const ProfileCase cases[] = {
      {"absent: local base and identifier", {}, path("/local"), path("/local/com.dorvane.velmo")},
      {"relative: under local base and label", path("store/a"), path("/local"),
       path("/local/side/store/a")},
      {"absolute: unchanged", path("/srv/profile"), path("/local"), path("/srv/profile")},
      {"absolute without a base", path("/srv/profile"), {}, path("/srv/profile")},
      {"absent without a base", {}, {}, {}},
      {"relative without a base", path("store/a"), {}, {}},
  };
  for (const ProfileCase& c : cases) {
    WindowDefinition window;
    window.label = "side";
    window.data_directory = c.data_directory;
    const BaseFolders bases = windows_base_folders(path("/roaming"), c.local_base);
    EXPECT_EQ(profile_folder(window, kId, bases), c.expected) << c.name;
  }
}

// The window keeps its default fields, and its profile must then land in the local data folder,
// /local/com.dorvane.velmo.
TEST(ProfileFolder, IsTheLocalDataFolderForTheMainWindow) {
  WindowDefinition main;
  EXPECT_EQ(profile_folder(main, kId, kWindows), app_folder(FolderKind::LocalData, kId, kWindows));
}

}  // namespace
}  // namespace velmo::definition
