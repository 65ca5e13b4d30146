/*
 * Checks, on real files under the temporary directory, how the browser's profile folder is placed
 * and kept private, and which configured browser paths are accepted. The first test makes the
 * folder, loosens its mode and makes it again, then offers a link and a plain file in its place.
 * The second gives the locator one usable program and three paths it must refuse. No browser is
 * started.
 */
#include "shell/chromium/profile_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "shell/chromium/browser_process.h"

namespace velmo::shell::chromium {
namespace {

namespace fs = std::filesystem;

// Reads the mode with lstat, which describes a link itself and not its target. The mask drops the
// file type but keeps setuid, setgid and sticky, so a match with 0700 rules those out too.
mode_t mode_of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(ProfileFolder, OnePerEngineInTheApplicationsFolderUsersOnly) {
  const auto base = fs::temp_directory_path() / ("velmo-profile-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, so the folders are really
  // missing when they are first made.
  fs::remove_all(base);
  const auto profile = chromium_profile_folder(base / "com.example.app");
  EXPECT_EQ(profile, base / "com.example.app" / "chromium");

  ASSERT_TRUE(make_profile_folder(profile));
  EXPECT_EQ(mode_of(profile), 0700u);
  EXPECT_EQ(mode_of(base / "com.example.app"), 0700u) << "missing parents are private too";

  fs::permissions(profile, fs::perms::all);
  ASSERT_TRUE(make_profile_folder(profile)) << "an open folder of ours is tightened";
  EXPECT_EQ(mode_of(profile), 0700u);

  const auto elsewhere = base / "elsewhere";
  fs::create_directories(elsewhere);
  // Opened to 0777 so that a change made through the link would show: had the link been followed,
  // the last mode check would read 0700.
  fs::permissions(elsewhere, fs::perms::all);
  const auto link = base / "linked";
  fs::create_directory_symlink(elsewhere, link);
  EXPECT_FALSE(make_profile_folder(link)) << "a link is not followed";
  EXPECT_EQ(mode_of(elsewhere), 0777u);

  const auto file = base / "file";
  std::ofstream(file).put('x');
  EXPECT_FALSE(make_profile_folder(file));
  fs::remove_all(base);
}

TEST(LocateChromium, ASettingMustNameAnExecutable) {
  const auto set = locate_chromium(std::string("/bin/sh"));
  ASSERT_TRUE(set) << set.error();
  EXPECT_EQ(*set, "/bin/sh");
  const auto plain = fs::temp_directory_path() / ("velmo-plain-" + std::to_string(::getpid()));
  std::ofstream(plain).put('x');
  // Mode 0600: the file exists but has no execute bit. The directory in the list is the opposite
  // case, with search permission but no program.
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
  for (const std::string& wrong :
       {std::string("/nonexistent/chromium"), plain.string(), fs::temp_directory_path().string()}) {
    const auto refused = locate_chromium(wrong);
    ASSERT_FALSE(refused) << wrong;
    // The message has to contain the override's name, so that the reader learns which setting to
    // correct.
    EXPECT_NE(refused.error().find(kChromiumOverride), std::string::npos) << refused.error();
  }
  fs::remove(plain);
}

}  // namespace
}  // namespace velmo::shell::chromium
