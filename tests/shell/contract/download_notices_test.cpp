// The download notices every backend sends, over a presenter of the test's own that records
// what reaches it.
#include "shell/download_notices.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace velmo::shell {
namespace {

const notify::ProductIdentity kIdentity{"Velmo Workspace", "com.dorvane.velmo"};

// Accepts each notice and keeps a copy under mutex_, so that present() may run on one thread while
// the test waits on another.
class RecordingPresenter final : public notify::NotificationPresenter {
 public:
  std::expected<void, std::string> present(const notify::NotificationRequest& request) override {
    const std::scoped_lock lock(mutex_);
    shown_.push_back(request);
    arrived_.notify_all();
    return {};
  }
  // Waits until `count` notices arrived, and returns them.
  std::vector<notify::NotificationRequest> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    // `count` is the total since the presenter was made, not a number of new notices. The
    // predicate is checked before the first sleep, so a notice that arrived before this call
    // counts too.
    arrived_.wait(lock, [&] { return shown_.size() >= count; });
    // The copy is made while the lock is held, so the caller reads its own list without one.
    return shown_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<notify::NotificationRequest> shown_;
};

TEST(DownloadNotices, EachEndReachesTheRunsPresenterUnderTheApplicationsIdentity) {
  const auto presenter = std::make_shared<RecordingPresenter>();
  std::vector<notify::NotificationRequest> shown;
  {
    DownloadNotices notices(presenter, kIdentity, "/usr/bin/velmo-workspace");
    notices.saved("a.pdf", "Downloads", {{.key = "open", .label = "Open", .run = [] {}}});
    // Each notice is awaited before the next is sent, which ties the indexes below to the calls: 0
    // for saved, 1 for failed, 2 for without_name.
    shown = presenter->wait_for(1);
    notices.failed("b.bin", "the network connection failed");
    shown = presenter->wait_for(2);
    notices.without_name("Downloads");
    shown = presenter->wait_for(3);
  }
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].title, "Download complete");
  EXPECT_EQ(shown[0].body, "a.pdf was saved in Downloads");
  ASSERT_EQ(shown[0].actions.size(), 1u);
  EXPECT_EQ(shown[1].title, "Download failed");
  EXPECT_EQ(shown[1].body, "b.bin: the network connection failed");
  EXPECT_EQ(shown[2].body, "There is no free name for it in Downloads");
  for (const auto& notice : shown) EXPECT_EQ(notice.sender_id, "com.dorvane.velmo");
}

}  // namespace
}  // namespace velmo::shell
