/*
 * Covers the two functions that build a NotificationRequest. make_notification_request copies the
 * page's options, puts the product name in place of a missing title, and decides from the
 * executable's path whether to name a sender. make_summary_request builds the one silent
 * notification that stands for several others, taking its sender and its window from the newest of
 * them.
 */
#include "notify/notification_request.h"

#include <gtest/gtest.h>

namespace velmo::notify {
namespace {

const ProductIdentity kIdentity{"Velmo Workspace", "com.dorvane.velmo"};

TEST(NotificationRequest, CopiesTheOptionsItShows) {
  NotificationOptions options;
  options.title = std::string("T");
  options.body = std::string("B");
  options.icon = std::string("I");
  options.sound = std::string("Mail");
  const auto request = make_notification_request(options, kIdentity, "/usr/bin/velmo");
  EXPECT_EQ(request.title, "T");
  EXPECT_EQ(request.body, "B");
  EXPECT_EQ(request.icon, "I");
  EXPECT_EQ(request.sound, "Mail");
  EXPECT_EQ(request.sender_id, "com.dorvane.velmo");
}

TEST(NotificationRequest, ProductNameWhenNoTitle) {
  const auto request =
      make_notification_request(NotificationOptions{}, kIdentity, "/usr/bin/velmo");
  EXPECT_EQ(request.title, "Velmo Workspace");
  EXPECT_FALSE(request.body.has_value());
  NotificationOptions empty_title;
  // An empty title is still a title: only a missing one is replaced by the product name.
  empty_title.title = "";
  EXPECT_EQ(make_notification_request(empty_title, kIdentity, "/usr/bin/velmo").title, "");
}

TEST(NotificationRequest, NoSenderIdentityFromDevelopmentFolders) {
  struct Row {
    const char* executable;
    bool has_sender;
  };
  // The folder that holds the executable must end in \target\debug or \target\release for the
  // sender to be left out. "mytarget\debug" does not match because the backslash before "target"
  // is part of the ending, and a path with forward slashes does not match either.
  const Row rows[] = {
      {R"(C:\src\velmo\target\debug\velmo.exe)", false},
      {R"(C:\src\velmo\target\release\velmo.exe)", false},
      {R"(\target\release\velmo.exe)", false},
      {R"(C:\Program Files\Velmo Workspace\velmo.exe)", true},
      {R"(C:\src\velmo\Target\Release\velmo.exe)", true},  // letter case counts
      {R"(C:\src\velmo\mytarget\debug\velmo.exe)", true},
      {R"(C:\src\velmo\target\debug\sub\velmo.exe)", true},
      {R"(C:\src\velmo\target\debug)", true},  // the folder is "C:\src\velmo\target"
      {"/home/u/velmo/target/debug/velmo", true},
      {"velmo.exe", true},
  };
  for (const auto& row : rows) {
    const auto request =
        make_notification_request(NotificationOptions{}, kIdentity, row.executable);
    EXPECT_EQ(request.sender_id.has_value(), row.has_sender) << row.executable;
  }
}

TEST(NotificationRequest, OverflowSummaryNamesTheCountAndTheProduct) {
  NotificationRequest newest;
  newest.title = "last one";
  newest.body = "its body";
  newest.sound = "Mail";
  newest.sender_id = "com.dorvane.velmo";
  // The count of 1 is here for the singular "notification"; 2 and 40 take the plural.
  const std::pair<std::size_t, const char*> rows[] = {
      {1, "1 more notification from Velmo Workspace"},
      {2, "2 more notifications from Velmo Workspace"},
      {40, "40 more notifications from Velmo Workspace"},
  };
  for (const auto& [count, title] : rows) {
    const auto summary = make_summary_request(count, kIdentity, newest);
    EXPECT_EQ(summary.title, title);
    EXPECT_FALSE(summary.body.has_value());
    EXPECT_FALSE(summary.sound.has_value()) << "a summary is silent";
    // The sender follows the newest request, not kIdentity, as the reset below shows.
    EXPECT_EQ(summary.sender_id, newest.sender_id);
  }
  newest.sender_id.reset();  // a development build sends without an identity
  EXPECT_FALSE(make_summary_request(3, kIdentity, newest).sender_id.has_value());
  // A click on the summary brings the newest one's window forward and tells no page.
  EXPECT_FALSE(make_summary_request(3, kIdentity, newest).click.has_value());
  newest.click = ClickTarget{.webview = "main", .channel = "c0ffee", .handler = 4};
  // Only the webview survives from the newest click. With no channel and handler 0, "c0ffee" and 4
  // are not carried over.
  EXPECT_EQ(make_summary_request(3, kIdentity, newest).click,
            (ClickTarget{.webview = "main", .channel = std::nullopt, .handler = 0}));
}

}  // namespace
}  // namespace velmo::notify
