#include "notify/presenter_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tests/notify/fake_presenter.h"

namespace velmo::notify {
namespace {

using testing::FakePresenter;

NotificationRequest titled(std::string title) {
  NotificationRequest request;
  request.title = std::move(title);
  return request;
}

// A summary that carries what the pool told it, to be read back in the test.
NotificationRequest summary_of(std::size_t count, const NotificationRequest& newest) {
  return titled("summary " + std::to_string(count) + " newest " + newest.title);
}

TEST(PresenterPool, OverflowIsShownAsOneSummaryAfterTheQueuedNotifications) {
  auto presenter = std::make_shared<FakePresenter>(/*hold=*/true);
  // One worker, so that the order of presenting is the order of taking.
  PresenterPool pool(presenter, summary_of, PoolLimits{.threads = 1, .queue_capacity = 8});
  ASSERT_TRUE(pool.submit(titled("busy")));
  ASSERT_TRUE(presenter->wait_entered(1));
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(pool.submit(titled("queued " + std::to_string(i))));
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(pool.submit(titled("over " + std::to_string(i))));
  EXPECT_EQ(pool.summarised(), 1000u);

  presenter->release();
  ASSERT_TRUE(presenter->wait_presented(10));
  auto presented = presenter->presented();
  ASSERT_EQ(presented.size(), 10u);
  EXPECT_EQ(presented[0].title, "busy");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(presented[i + 1].title, "queued " + std::to_string(i));
  EXPECT_EQ(presented[9].title, "summary 1000 newest over 999");

  // Once the summary is out, requests are queued one by one again; the count stays.
  EXPECT_TRUE(pool.submit(titled("later")));
  ASSERT_TRUE(presenter->wait_presented(11));
  EXPECT_EQ(presenter->presented().back().title, "later");
  EXPECT_EQ(pool.summarised(), 1000u);
}

TEST(PresenterPool, EveryRequestIsPresentedOrSummarisedWithSeveralWorkers) {
  auto presenter = std::make_shared<FakePresenter>();
  PresenterPool pool(presenter, summary_of, PoolLimits{.threads = 2, .queue_capacity = 4});
  std::size_t queued = 0;
  for (int i = 0; i < 500; ++i) queued += pool.submit(titled("request")) ? 1 : 0;
  const std::size_t summarised = pool.summarised();
  EXPECT_EQ(queued + summarised, 500u);
  // Every summary is presented once the queue ahead of it has drained; wait for all of them.
  std::size_t presented_requests = 0, in_summaries = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    presented_requests = in_summaries = 0;
    for (const auto& request : presenter->presented()) {
      if (request.title == "request") {
        ++presented_requests;
      } else {
        in_summaries += std::stoul(request.title.substr(std::string("summary ").size()));
      }
    }
    if (presented_requests == queued && in_summaries == summarised) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(presented_requests, queued);
  EXPECT_EQ(in_summaries, summarised);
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
