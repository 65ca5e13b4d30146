/*
 * Runs make_private_folder on real directories below a temporary root that the fixture makes
 * before each test and deletes after it. The tests read the permission bits back from disk, so
 * they see the effect and not just the return value. They cover new folders with their parents,
 * existing folders under both ExistingFolder choices, and a link or a file in the folder's place.
 */
#include "shell/gtk/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmo::shell::gtk {
namespace {

namespace fs = std::filesystem;

class PrivateFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the XXXXXX in place, so it needs a writable string, and root_ can be set
    // only after the call.
    std::string pattern = (fs::temp_directory_path() / "velmo-private-folder-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  static fs::perms mode_of(const fs::path& path) {
    // symlink_status reports on the entry itself, not on a link's target. The mask drops nothing
    // but non-permission bits, so a stray set-id or sticky bit would also fail a comparison.
    return fs::symlink_status(path).permissions() & fs::perms::mask;
  }
  static fs::path made_with(const fs::path& folder, fs::perms mode) {
    fs::create_directories(folder);
    // Set separately because the process umask limits the mode create_directories gives, which
    // could remove the group-write bit a case needs.
    fs::permissions(folder, mode);
    return folder;
  }

  fs::path root_;
};

constexpr auto kPrivate = fs::perms::owner_all;
constexpr auto kOpen = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                       fs::perms::others_read | fs::perms::others_exec;

TEST_F(PrivateFolder, NewFolderAndMissingParentsAreTheUsersOnly) {
  const auto folder = root_ / "share" / "com.example.app";
  for (auto existing : {ExistingFolder::kLeave, ExistingFolder::kTighten}) {
    // Without this the second round would find the folders of the first and no longer test
    // creation.
    fs::remove_all(root_ / "share");
    ASSERT_TRUE(make_private_folder(folder, existing).has_value());
    EXPECT_EQ(mode_of(folder), kPrivate);
    EXPECT_EQ(mode_of(root_ / "share"), kPrivate);
  }
}

TEST_F(PrivateFolder, ExistingFolderIsTightenedOnlyWhenItIsOurs) {
  struct Case {
    const char* meaning;
    ExistingFolder existing;
    fs::perms before;
    fs::perms after;
  };
  const Case cases[] = {
      {"an open per-application folder", ExistingFolder::kTighten, kOpen, kPrivate},
      {"a group-writable one", ExistingFolder::kTighten, kOpen | fs::perms::group_write, kPrivate},
      {"one that is private already", ExistingFolder::kTighten, kPrivate, kPrivate},
      {"a folder the definition names", ExistingFolder::kLeave, kOpen, kOpen},
  };
  for (const auto& c : cases) {
    const auto folder = made_with(root_ / "profile", c.before);
    EXPECT_TRUE(make_private_folder(folder, c.existing).has_value()) << c.meaning;
    EXPECT_EQ(mode_of(folder), c.after) << c.meaning;
    fs::remove_all(folder);
  }
}

TEST_F(PrivateFolder, LinkIsNotFollowedWhenTightening) {
  const auto target = made_with(root_ / "elsewhere", kOpen);
  fs::create_directory_symlink(target, root_ / "profile");
  const auto made = make_private_folder(root_ / "profile", ExistingFolder::kTighten);
  ASSERT_FALSE(made.has_value());
  EXPECT_NE(made.error().find("profile"), std::string::npos) << made.error();
  // A chmod through the link would have turned the target's 0755 into 0700.
  EXPECT_EQ(mode_of(target), kOpen);
}

TEST_F(PrivateFolder, FileInTheWayIsAClearError) {
  const auto file = root_ / "profile";
  { std::ofstream(file) << "not a folder"; }
  const auto made = make_private_folder(file, ExistingFolder::kTighten);
  ASSERT_FALSE(made.has_value());
  // The message must hold the full path, so a user can tell which file blocks the folder.
  EXPECT_NE(made.error().find(file.string()), std::string::npos) << made.error();
}

}  // namespace
}  // namespace velmo::shell::gtk
