// A page whose process crashes comes back by itself in the real browser; a page that keeps
// crashing stops coming back and the window is told to show it stopped.
#include "shell/chromium/page_recovery.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/chromium/devtools_methods.h"
#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {
namespace {

TEST(CrashFailure, OutOfMemoryIsToldApart) {
  // Only the exact text "oom" counts as out of memory; upper case "OOM", an empty status and the
  // other words all fall back to an ordinary crash.
  EXPECT_EQ(crash_failure("oom"), ProcessFailure::kRendererOutOfMemory);
  for (const char* status : {"crashed", "killed", "abnormal", "", "OOM"}) {
    EXPECT_EQ(crash_failure(status), ProcessFailure::kRendererCrashed) << status;
  }
}

using PageRecoveryTest = BrowserFixture;

TEST_F(PageRecoveryTest, ACrashedPageComesBackAndOneThatKeepsCrashingStops) {
  start();
  const std::string own_page = "https://service.test/";
  serve({{own_page, "<title>service</title><script>window.loaded = true;</script>"}});
  ASSERT_TRUE(call(devtools::kTargetSetDiscoverTargets, {{"discover", true}}));
  const auto created = call(devtools::kTargetCreateTarget, {{"url", own_page}});
  ASSERT_TRUE(created) << created.error().message;
  const auto target = (*created)["targetId"].get<std::string>();
  const auto attached = call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}});
  ASSERT_TRUE(attached) << attached.error().message;
  const auto session = (*attached)["sessionId"].get<std::string>();

  int loads = 0;
  std::vector<Recovery> shown;
  // The three callbacks give the page's address, load it again and tell the window what to show.
  // They capture this test's locals by reference, so those must outlive the recovery.
  PageRecovery recovery(
      {[&] { return own_page; },
       [&] {
         ++loads;
         browser_->devtools().send(devtools::kPageNavigate, {{"url", own_page}}, nullptr, session);
       },
       [&](Recovery r) { shown.push_back(r); }});
  int crashes = 0;
  // Declared after the recovery and the counter it uses, so the subscription is destroyed before
  // them.
  const auto crashing = browser_->devtools().on_event(
      std::string(devtools::kTargetTargetCrashed), [&](const IncomingEvent& event) {
        // Crash events arrive for the whole browser; those of other targets must not count.
        if (event.params.value("targetId", "") != target) return;
        ++crashes;
        recovery.crashed(event.params.value("status", ""));
      });
  const auto page_is_back = [&] {
    // The page's script sets window.loaded, and a crash loses it, so the address comes back only
    // once a new document has run. Until then the expression gives "false".
    return evaluate("String(window.loaded === true && location.href)", session) == own_page;
  };
  ask_until(page_is_back);

  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    // No reply is awaited, as the process asked is the one that dies; the crash event is the
    // signal instead.
    browser_->devtools().send(devtools::experimental::kPageCrash, {}, nullptr, session);
    run_until([&] { return crashes == round; });
    EXPECT_EQ(loads, round) << "the page is loaded again at once";
    // The next crash must hit a live page, so each round waits for the reload to finish.
    ask_until(page_is_back);
  }
  // The fourth crash within the minute: no reload, the window shows the page stopped.
  browser_->devtools().send(devtools::experimental::kPageCrash, {}, nullptr, session);
  run_until([&] { return crashes == 4; });
  EXPECT_EQ(loads, 3);
  // A single entry also proves that the first three crashes showed the window nothing.
  EXPECT_EQ(shown, (std::vector<Recovery>{Recovery::kShowStopped}));
  EXPECT_TRUE(recovery.stopped());
  // The user's Reload brings it back.
  recovery.user_reload();
  // Checked without running the event loop, so user_reload must call the load callback itself,
  // even though the recovery had stopped.
  EXPECT_EQ(loads, 4);
  ask_until(page_is_back);
  EXPECT_TRUE(failures_.empty()) << failures_.front();
  close_and_wait();
}

}  // namespace
}  // namespace velmo::shell::chromium
