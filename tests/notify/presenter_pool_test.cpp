#include "notify/presenter_pool.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/notify/fake_presenter.h"

namespace velmo::notify {
namespace {

using testing::FakePresenter;

ToastRequest titled(std::string title) {
  ToastRequest request;
  request.title = std::move(title);
  return request;
}

TEST(PresenterPool, DropsTheNewestWhenTheQueueIsFull) {
  auto presenter = std::make_shared<FakePresenter>(/*hold=*/true);
  PresenterPool pool(presenter, PoolLimits{.threads = 2, .queue_capacity = 8});
  // Two requests occupy the held workers; eight more fill the queue.
  ASSERT_TRUE(pool.submit(titled("busy 0")));
  ASSERT_TRUE(pool.submit(titled("busy 1")));
  ASSERT_TRUE(presenter->wait_entered(2));
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(pool.submit(titled("queued")));
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(pool.submit(titled("dropped")));
  EXPECT_EQ(pool.dropped(), 1000u);

  presenter->release();
  ASSERT_TRUE(presenter->wait_presented(10));
  for (const auto& request : presenter->presented()) EXPECT_NE(request.title, "dropped");
  // Room again once the queue has drained.
  EXPECT_TRUE(pool.submit(titled("later")));
  EXPECT_TRUE(presenter->wait_presented(11));
}

TEST(PresenterPool, KeepsPresentingAfterFailures) {
  auto presenter = std::make_shared<FakePresenter>(/*hold=*/false, /*fail=*/true);
  PresenterPool pool(presenter, PoolLimits{.threads = 1, .queue_capacity = 4});
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(pool.submit(titled("")));
  EXPECT_TRUE(presenter->wait_presented(3));
}

TEST(PresenterPool, DestructionDiscardsWaitingRequestsAndJoins) {
  auto presenter = std::make_shared<FakePresenter>(/*hold=*/true);
  {
    // Declared first so that it outlives the pool: the release comes while the pool's
    // destructor waits for its worker.
    std::jthread releaser;
    PresenterPool pool(presenter, PoolLimits{.threads = 1, .queue_capacity = 16});
    ASSERT_TRUE(pool.submit(titled("in flight")));
    ASSERT_TRUE(presenter->wait_entered(1));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(pool.submit(titled("waiting")));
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
