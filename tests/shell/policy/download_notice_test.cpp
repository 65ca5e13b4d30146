/*
 * Checks the notifications and list lines that tell the user how a download ended. The general
 * builder is tested with given words and varying executable paths, which decide whether a notice
 * carries the application's sender id. The builders for a saved file, a failure and a missing free
 * name are then tested for their fixed wording. The tests look only at the returned requests and
 * strings, so they need no notification service.
 */
#include "shell/policy/download_notice.h"

#include <gtest/gtest.h>

namespace velmo::shell {
namespace {

// Shared by the tests that build notices; its second value is the one expected back as sender_id.
const notify::ProductIdentity kIdentity{"Velmo Workspace", "com.dorvane.velmo"};

// An empty path counts as installed and keeps the identity. Only the path inside a build tree,
// target\debug, loses it.
TEST(DownloadNotice, CarriesTheTextAndTheApplicationsIdentity) {
  struct Case {
    const char* name;
    std::string_view executable;
    // No value means that the notice must name no sender, which differs from an empty id.
    std::optional<std::string> sender_id;
  };
  const Case cases[] = {
      {"installed on Windows", "C:\\Users\\a\\AppData\\Local\\Programs\\Velmo\\velmo.exe",
       "com.dorvane.velmo"},
      {"installed on Linux", "/usr/bin/velmo-workspace", "com.dorvane.velmo"},
      {"path unknown", "", "com.dorvane.velmo"},
      // As a page's notification: a development build is registered under no identity.
      {"a development build", "C:\\src\\velmo\\target\\debug\\velmo.exe", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto notice = download_notice(kIdentity, c.executable, "Download complete",
                                        "a.pdf was saved in Downloads");
    EXPECT_EQ(notice.title, "Download complete");
    EXPECT_EQ(notice.body, "a.pdf was saved in Downloads");
    EXPECT_EQ(notice.sender_id, c.sender_id);
    // Icon, sound and click action stay unset whether or not the notice has a sender.
    EXPECT_EQ(notice.icon, std::nullopt);
    EXPECT_EQ(notice.sound, std::nullopt);
    EXPECT_EQ(notice.click, std::nullopt);
  }
}

TEST(DownloadNotice, TheWordsOfEachEndAreTheSameOnEveryPlatform) {
  struct Case {
    const char* name;
    notify::NotificationRequest notice;
    const char* title;
    const char* body;
  };
  const std::string_view executable = "/usr/bin/velmo-workspace";
  // The last notice takes no file name, since none could be found, so its body says "it" and names
  // just the folder.
  const Case cases[] = {
      {"saved", download_saved_notice(kIdentity, executable, "report (1).pdf", "Downloads"),
       "Download complete", "report (1).pdf was saved in Downloads"},
      {"failed", download_failed_notice(kIdentity, executable, "broken.bin", "the disk is full"),
       "Download failed", "broken.bin: the disk is full"},
      {"no free name", download_without_name_notice(kIdentity, executable, "Downloads"),
       "Download failed", "There is no free name for it in Downloads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.notice.title, c.title);
    EXPECT_EQ(c.notice.body, c.body);
    EXPECT_EQ(c.notice.sender_id, "com.dorvane.velmo");
  }
}

// Buttons are handed over only with the saved notice, where there is a file to act on. The
// action's callback is empty because the test looks at the key and does not press the button.
TEST(DownloadNotice, OnlyTheSavedNoticeCarriesItsButtons) {
  const auto saved = download_saved_notice(kIdentity, "", "a.pdf", "Downloads",
                                           {{.key = "open", .label = "Open", .run = [] {}}});
  // ASSERT ends the test here if the list is empty, since front() on an empty vector is undefined.
  ASSERT_EQ(saved.actions.size(), 1u);
  EXPECT_EQ(saved.actions.front().key, "open");
  EXPECT_TRUE(download_failed_notice(kIdentity, "", "a.pdf", "why").actions.empty());
}

// The list has no separate title, so each line must give both the name and the outcome by itself.
TEST(DownloadNotice, TheLinesOfAWindowsOwnList) {
  EXPECT_EQ(download_saved_line("a.pdf", "Downloads"), "a.pdf saved in Downloads");
  EXPECT_EQ(download_failed_line("a.pdf", "the disk is full"),
            "a.pdf could not be downloaded: the disk is full");
}

}  // namespace
}  // namespace velmo::shell
