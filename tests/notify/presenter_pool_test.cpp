#include "notify/presenter_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/notify/fake_presenter.h"

namespace velmo::notify {
namespace {

using testing::FakePresenter;

ToastRequest titled(std::string title) {
  ToastRequest request;
  request.title = std::move(title);
  return request;
}

// A summary that carries what the pool told it, to be read back in the test.
ToastRequest summary_of(std::size_t count, const ToastRequest& newest) {
  return titled("summary " + std::to_string(count) + " newest " + newest.title);
}

TEST(PresenterPool, OverflowIsShownAsOneSummaryAfterTheQueuedToasts) {
  auto presenter = std::make_shared<FakePresenter>(/*hold=*/true);
  PresenterPool pool(presenter, summary_of, PoolLimits{.threads = 2, .queue_capacity = 8});
  // Two requests occupy the held workers; eight more fill the queue.
  ASSERT_TRUE(pool.submit(titled("busy 0")));
  ASSERT_TRUE(pool.submit(titled("busy 1")));
  ASSERT_TRUE(presenter->wait_entered(2));
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(pool.submit(titled("queued " + std::to_string(i))));
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(pool.submit(titled("over " + std::to_string(i))));
  EXPECT_EQ(pool.summarised(), 1000u);

  presenter->release();
  ASSERT_TRUE(presenter->wait_presented(11));
  const auto presented = presenter->presented();
  ASSERT_EQ(presented.size(), 11u);
  EXPECT_EQ(presented.back().title, "summary 1000 newest over 999");
  for (std::size_t i = 0; i + 1 < presented.size(); ++i) {
    EXPECT_FALSE(presented[i].title.starts_with("over")) << presented[i].title;
    EXPECT_FALSE(presented[i].title.starts_with("summary")) << presented[i].title;
  }

  // Once the summary is out, requests are queued one by one again; the count stays.
  EXPECT_TRUE(pool.submit(titled("later")));
  ASSERT_TRUE(presenter->wait_presented(12));
  EXPECT_EQ(presenter->presented().back().title, "later");
  EXPECT_EQ(pool.summarised(), 1000u);
}

TEST(PresenterPool, RequestsAfterAnOverflowJoinTheSummaryUntilItIsShown) {
  auto presenter = std::make_shared<FakePresenter>(/*hold=*/true);
  PresenterPool pool(presenter, summary_of, PoolLimits{.threads = 1, .queue_capacity = 2});
  ASSERT_TRUE(pool.submit(titled("busy")));
  ASSERT_TRUE(presenter->wait_entered(1));
  ASSERT_TRUE(pool.submit(titled("queued 0")));
  ASSERT_TRUE(pool.submit(titled("queued 1")));
  EXPECT_FALSE(pool.submit(titled("over 0")));
  EXPECT_FALSE(pool.submit(titled("over 1")));
  presenter->release();
  ASSERT_TRUE(presenter->wait_presented(4));
  const auto presented = presenter->presented();
  ASSERT_EQ(presented.size(), 4u);
  EXPECT_EQ(presented[1].title, "queued 0");
  EXPECT_EQ(presented[2].title, "queued 1");
  EXPECT_EQ(presented[3].title, "summary 2 newest over 1");
}

TEST(PresenterPool, KeepsPresentingAfterFailures) {
  auto presenter = std::make_shared<FakePresenter>(/*hold=*/false, /*fail=*/true);
  PresenterPool pool(presenter, summary_of, PoolLimits{.threads = 1, .queue_capacity = 4});
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(pool.submit(titled("")));
  EXPECT_TRUE(presenter->wait_presented(3));
}

TEST(PresenterPool, DestructionDiscardsWaitingRequestsAndJoins) {
  auto presenter = std::make_shared<FakePresenter>(/*hold=*/true);
  {
    // Declared first so that it outlives the pool: the release comes while the pool's
    // destructor waits for its worker.
    std::jthread releaser;
    PresenterPool pool(presenter, summary_of, PoolLimits{.threads = 1, .queue_capacity = 4});
    ASSERT_TRUE(pool.submit(titled("in flight")));
    ASSERT_TRUE(presenter->wait_entered(1));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(pool.submit(titled("waiting")));
    EXPECT_FALSE(pool.submit(titled("over")));
    releaser = std::jthread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      presenter->release();
    });
  }  // joins the worker after the in-flight request
  const auto presented = presenter->presented();
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].title, "in flight");
}

}  // namespace
}  // namespace velmo::notify
