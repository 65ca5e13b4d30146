#include "notify/presenter_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "tests/notify/fake_presenter.h"

namespace velmo::notify {
namespace {

using namespace std::chrono_literals;
using testing::FakePresenter;

NotificationRequest titled(std::string title, std::size_t body_bytes = 0) {
  NotificationRequest request;
  request.title = std::move(title);
  if (body_bytes > 0) request.body = std::string(body_bytes, 'b');
  return request;
}

// A summary that carries what the pool told it, to be read back in the test.
NotificationRequest summary_of(std::size_t count, const NotificationRequest& newest) {
  return titled("summary " + std::to_string(count) + " newest " + newest.title);
}

// Time that moves only when the test says so.
class TestClock {
 public:
  PoolClock clock() {
    return [this] {
      return std::chrono::steady_clock::time_point(std::chrono::milliseconds(now_ms_.load()));
    };
  }
  void advance(std::chrono::milliseconds by) { now_ms_ += by.count(); }

 private:
  std::atomic<std::int64_t> now_ms_{3'600'000};
};

// For tests about order and bounds: no request ever waits too long.
PoolClock frozen() {
  return [] { return std::chrono::steady_clock::time_point(std::chrono::hours(1)); };
}

std::vector<std::string> titles_of(const std::vector<NotificationRequest>& requests) {
  std::vector<std::string> titles;
  for (const auto& request : requests) titles.push_back(request.title);
  return titles;
}

TEST(PresenterPool, BeyondTheCountTheOldestAreSummarisedAndTheNewestShown) {
  auto presenter = std::make_shared<FakePresenter>(/*hold=*/true);
  // One worker, so that the order of presenting is the order of taking.
  PresenterPool pool(presenter, summary_of, PoolLimits{.threads = 1, .max_waiting = 8}, frozen());
  pool.submit(titled("busy"));
  ASSERT_TRUE(presenter->wait_entered(1));
  for (int i = 0; i < 1000; ++i) pool.submit(titled("burst " + std::to_string(i)));
  EXPECT_EQ(pool.summarised(), 992u);

  presenter->release();
  ASSERT_TRUE(presenter->wait_presented(10));
  std::vector<std::string> expected{"busy"};
  for (int i = 992; i < 1000; ++i) expected.push_back("burst " + std::to_string(i));
  expected.emplace_back("summary 992 newest burst 991");
  EXPECT_EQ(titles_of(presenter->presented()), expected);

  // Once the summary is out, requests are shown one by one again; the count stays.
  pool.submit(titled("later"));
  ASSERT_TRUE(presenter->wait_presented(11));
  EXPECT_EQ(presenter->presented().back().title, "later");
  EXPECT_EQ(pool.summarised(), 992u);
}

TEST(PresenterPool, ANotificationAfterABurstIsShownBeforeTheBurstsSummary) {
  auto presenter = std::make_shared<FakePresenter>(/*hold=*/true);
  PresenterPool pool(presenter, summary_of, PoolLimits{.threads = 1, .max_waiting = 2}, frozen());
  pool.submit(titled("busy"));
  ASSERT_TRUE(presenter->wait_entered(1));
  for (int i = 0; i < 50; ++i) pool.submit(titled("burst " + std::to_string(i)));
  pool.submit(titled("fresh"));
  presenter->release();
  ASSERT_TRUE(presenter->wait_presented(4));
  EXPECT_EQ(titles_of(presenter->presented()),
            (std::vector<std::string>{"busy", "fresh", "burst 49", "summary 49 newest burst 48"}));
}

TEST(PresenterPool, TheBytesWaitingAreBoundedButTheNewestIsKeptWhateverItsSize) {
  struct Case {
    const char* name;
    std::vector<std::size_t> bodies;  // bytes of each request's body, oldest first
    std::vector<std::string> shown;   // after "busy", before any summary
    std::size_t summarised;
  };
  const Case cases[] = {
      {"all fit", {300, 300, 300}, {"0", "1", "2"}, 0},
      {"the oldest go until the rest fit", {400, 400, 400, 400}, {"2", "3"}, 2},
      {"one larger than the bound alone", {100, 5000}, {"1"}, 1},
      {"a large one pushed out by a small one", {5000, 10}, {"1"}, 1},
      // A chat's small messages between the large ones of a flood stay; the large go.
      {"the largest go first, not the oldest", {10, 10, 600, 600}, {"0", "1", "3"}, 1},
      {"equal sizes: the oldest goes", {500, 500, 500}, {"1", "2"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto presenter = std::make_shared<FakePresenter>(/*hold=*/true);
    PresenterPool pool(presenter, summary_of,
                       PoolLimits{.threads = 1, .max_waiting = 100, .max_waiting_bytes = 1000},
                       frozen());
    pool.submit(titled("busy"));
    ASSERT_TRUE(presenter->wait_entered(1));
    // Titles are one byte each: "0", "1", ...
    for (std::size_t i = 0; i < c.bodies.size(); ++i) {
      pool.submit(titled(std::to_string(i), c.bodies[i] - 1));
    }
    EXPECT_EQ(pool.summarised(), c.summarised);
    presenter->release();
    const std::size_t expected_count = 1 + c.shown.size() + (c.summarised > 0 ? 1 : 0);
    ASSERT_TRUE(presenter->wait_presented(expected_count));
    const auto titles = titles_of(presenter->presented());
    ASSERT_EQ(titles.size(), expected_count);
    for (std::size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(titles[i + 1], c.shown[i]);
    if (c.summarised > 0) {
      EXPECT_TRUE(titles.back().starts_with("summary "));
    }
  }
}

TEST(PresenterPool, ALongRequestThatWaitedTooLongIsSummarisedUnlessItIsTheNewest) {
  struct Case {
    const char* name;
    std::vector<std::size_t> bodies;               // bytes of each request's body
    std::vector<std::chrono::milliseconds> waits;  // the clock moves this much after each
    std::vector<std::string> shown;
    std::string summary;
  };
  const Case cases[] = {
      {"all fresh", {5000, 5000, 5000}, {0ms, 0ms, 0ms}, {"0", "1", "2"}, ""},
      {"all stale: only the newest",
       {5000, 5000, 5000},
       {0ms, 0ms, 1500ms},
       {"2"},
       "summary 2 newest 1"},
      {"the stale ones before fresh ones",
       {5000, 5000, 5000},
       {1200ms, 0ms, 0ms},
       {"1", "2"},
       "summary 1 newest 0"},
      {"just within the bound", {5000, 5000, 5000}, {0ms, 1000ms, 0ms}, {"0", "1", "2"}, ""},
      // A chat's messages that waited behind a flood's long ones still show, and first.
      {"short ones are shown however late",
       {5000, 10, 10, 5000},
       {0ms, 0ms, 1500ms, 0ms},
       {"1", "2", "3"},
       "summary 1 newest 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestClock time;
    auto presenter = std::make_shared<FakePresenter>(/*hold=*/true);
    PresenterPool pool(presenter, summary_of, PoolLimits{.threads = 1, .max_wait = 1000ms},
                       time.clock());
    pool.submit(titled("busy"));
    ASSERT_TRUE(presenter->wait_entered(1));
    for (std::size_t i = 0; i < c.waits.size(); ++i) {
      pool.submit(titled(std::to_string(i), c.bodies[i] - 1));
      time.advance(c.waits[i]);
    }
    presenter->release();
    const std::size_t expected_count = 1 + c.shown.size() + (c.summary.empty() ? 0 : 1);
    ASSERT_TRUE(presenter->wait_presented(expected_count));
    std::vector<std::string> expected{"busy"};
    expected.insert(expected.end(), c.shown.begin(), c.shown.end());
    if (!c.summary.empty()) expected.push_back(c.summary);
    EXPECT_EQ(titles_of(presenter->presented()), expected);
  }
}

TEST(PresenterPool, TheShortestWaitingIsTakenFirstTheOldestOfEquals) {
  auto presenter = std::make_shared<FakePresenter>(/*hold=*/true);
  PresenterPool pool(presenter, summary_of, PoolLimits{.threads = 1}, frozen());
  pool.submit(titled("busy"));
  ASSERT_TRUE(presenter->wait_entered(1));
  pool.submit(titled("long", 50'000));
  pool.submit(titled("short a"));
  pool.submit(titled("medium", 500));
  pool.submit(titled("short b"));
  presenter->release();
  ASSERT_TRUE(presenter->wait_presented(5));
  EXPECT_EQ(titles_of(presenter->presented()),
            (std::vector<std::string>{"busy", "short a", "short b", "medium", "long"}));
}

TEST(PresenterPool, EveryRequestIsPresentedOrSummarisedWithSeveralWorkers) {
  auto presenter = std::make_shared<FakePresenter>();
  PresenterPool pool(presenter, summary_of, PoolLimits{.threads = 2, .max_waiting = 4});
  for (int i = 0; i < 500; ++i) pool.submit(titled("request"));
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
    if (presented_requests + in_summaries == 500 && in_summaries == pool.summarised()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(presented_requests + in_summaries, 500u);
  EXPECT_EQ(in_summaries, pool.summarised());
}

TEST(PresenterPool, KeepsPresentingAfterFailures) {
  auto presenter = std::make_shared<FakePresenter>(/*hold=*/false, /*fail=*/true);
  PresenterPool pool(presenter, summary_of, PoolLimits{.threads = 1, .max_waiting = 4});
  for (int i = 0; i < 3; ++i) pool.submit(titled(""));
  EXPECT_TRUE(presenter->wait_presented(3));
}

TEST(PresenterPool, DestructionDiscardsWaitingRequestsAndJoins) {
  auto presenter = std::make_shared<FakePresenter>(/*hold=*/true);
  {
    // Declared first so that it outlives the pool: the release comes while the pool's
    // destructor waits for its worker.
    std::jthread releaser;
    PresenterPool pool(presenter, summary_of, PoolLimits{.threads = 1, .max_waiting = 4});
    pool.submit(titled("in flight"));
    ASSERT_TRUE(presenter->wait_entered(1));
    for (int i = 0; i < 5; ++i) pool.submit(titled("waiting"));
    EXPECT_EQ(pool.summarised(), 1u);
    releaser = std::jthread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      presenter->release();
    });
  }  // joins the worker after the in-flight request
  const auto presented = presenter->presented();
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].title, "in flight");
  // The pool let go of the presenter: the test's reference is the last.
  EXPECT_EQ(presenter.use_count(), 1);
}

TEST(PresenterPool, RequestBytesCountEveryText) {
  NotificationRequest request;
  request.title = "1234";
  request.body = "12";
  request.icon = "123";
  request.sound = "1";
  request.sender_id = "12345";
  EXPECT_EQ(request_bytes(request), 15u);
  EXPECT_EQ(request_bytes(NotificationRequest{}), 0u);
}

}  // namespace
}  // namespace velmo::notify
