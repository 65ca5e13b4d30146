#include "shell/policy/download_notice.h"

#include <gtest/gtest.h>

namespace velmo::shell {
namespace {

const notify::ProductIdentity kIdentity{"Velmo Workspace", "com.dorvane.velmo"};

TEST(DownloadNotice, CarriesTheTextAndTheApplicationsIdentity) {
  struct Case {
    const char* name;
    std::string_view executable;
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
    EXPECT_EQ(notice.icon, std::nullopt);
    EXPECT_EQ(notice.sound, std::nullopt);
    EXPECT_EQ(notice.click, std::nullopt);
  }
}

}  // namespace
}  // namespace velmo::shell
