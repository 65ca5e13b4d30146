// The user's folders from the known folders of the test's Wine prefix, and the path group that
// answers pages with them.
#include "shell/win32/user_folders.h"

#include <gtest/gtest.h>

#include "../groups/group_call.h"
#include "shell/groups/path_group.h"

namespace velmo::shell::win32 {
namespace {

namespace fs = std::filesystem;

TEST(UserFolders, EveryFolderIsOneThatExists) {
  const UserFolders folders = windows_user_folders("com.example.app");
  EXPECT_EQ(folders.identifier, "com.example.app");
  // Each row pairs a label with an optional folder, so a failure in the loop names the folder at
  // fault.
  const std::pair<const char*, std::optional<fs::path>> known[] = {
      {"home", folders.home},
      {"desktop", folders.desktop},
      {"document", folders.document},
      {"download", folders.download},
      {"picture", folders.picture},
      {"audio", folders.audio},
      {"video", folders.video},
      {"temp", folders.temp},
      {"executable", folders.executable},
      {"configuration", folders.bases.configuration},
      {"data", folders.bases.data},
      {"local data", folders.bases.local_data},
      {"cache", folders.bases.cache},
  };
  for (const auto& [name, folder] : known) {
    // This check is fatal because the next lines dereference the optional. The checks after the
    // loop dereference desktop and executable without asking again, so they rely on it too.
    ASSERT_TRUE(folder.has_value()) << name;
    EXPECT_TRUE(folder->is_absolute()) << name << ": " << folder->string();
    EXPECT_TRUE(fs::is_directory(*folder)) << name << ": " << folder->string();
    // No trailing separator (GetTempPathW writes one).
    EXPECT_EQ(*folder, folder->parent_path() / folder->filename()) << name;
  }
  // Roaming for what follows the user, local for what stays on this machine.
  EXPECT_EQ(folders.bases.configuration, folders.bases.data);
  EXPECT_EQ(folders.bases.local_data, folders.bases.cache);
  EXPECT_NE(folders.bases.data, folders.bases.local_data);
  EXPECT_EQ(folders.home, folders.desktop->parent_path());
  EXPECT_TRUE(fs::exists(*folders.executable / "windows_natives_test.exe"));
}

TEST(UserFolders, ThePathGroupAnswersWithThem) {
  const UserFolders folders = windows_user_folders("com.example.app");
  PathGroup group(folders);
  // Sends one request through the group. The error text is read only when the expectation fails,
  // so error() is not touched on a result that holds a value. A failed call yields an empty path,
  // which lets the remaining cases run.
  const auto answer = [&](const char* directory, const char* path = nullptr) {
    Json args{{"directory", directory}};
    // Without a path the key is left out of the arguments altogether, not sent as null.
    if (path) args["path"] = path;
    const auto result = call(group, "resolve_directory", args);
    EXPECT_TRUE(result.has_value()) << directory << ": " << result.error();
    return result.has_value() ? fs::path(result->get<std::string>()) : fs::path();
  };
  // The first five rows expect a folder unchanged. The app rows expect the identifier appended to
  // a base folder, and appLog adds "logs" below that.
  const std::pair<const char*, fs::path> cases[] = {
      {"home", *folders.home},
      {"download", *folders.download},
      {"temp", *folders.temp},
      {"executable", *folders.executable},
      {"localData", *folders.bases.local_data},
      {"appData", *folders.bases.data / "com.example.app"},
      {"appLocalData", *folders.bases.local_data / "com.example.app"},
      {"appLog", *folders.bases.local_data / "com.example.app" / "logs"},
  };
  for (const auto& [directory, expected] : cases) {
    EXPECT_EQ(answer(directory), expected) << directory;
  }
  // The backslash separates path elements on Windows, so the argument contributes two of them,
  // "db" and "x.sqlite", below the app's folder.
  EXPECT_EQ(answer("appConfig", "db\\x.sqlite"),
            *folders.bases.configuration / "com.example.app" / "db" / "x.sqlite");
  // Joining an absolute path with std::filesystem replaces the left side: home / "C:\\Windows" is
  // just "C:\\Windows". The group has to refuse such a path, and the whole message is compared, so
  // a change of wording fails here.
  EXPECT_EQ(
      call(group, "resolve_directory", {{"directory", "home"}, {"path", "C:\\Windows"}}).error(),
      "Command plugin:path|resolve_directory: argument \"path\" must be relative to the "
      "folder");
}

}  // namespace
}  // namespace velmo::shell::win32
