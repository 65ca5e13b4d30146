// What a window does when the process behind its page dies or hangs, step by step.
#include "shell/policy/process_recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/log_capture.h"

namespace velmo::shell {
namespace {

using std::chrono::seconds;
using F = ProcessFailure;
using R = Recovery;

// One step: a failure (or a user's choice) at a time, and what the window does.
enum class User { kNone, kReload, kWait, kCheck, kCommit };
// A step with a user other than kNone ignores its failure, which is there only to fill the column.
// The time is used by failures, kWait and kCheck; a reload and a commit are not given one.
struct Step {
  const char* what;
  seconds at;
  F failure;
  User user;
  R expected;
};

// Runs the steps in order against a single ProcessRecovery, so each expectation depends on all the
// steps before it: inserting or moving a step can change the results that follow. The name and the
// step's text identify the failing step, and later steps still run after a mismatch.
void play(const char* name, std::initializer_list<Step> steps) {
  // Times are offsets from a fixed point and are passed in, so a script covering two minutes runs
  // without sleeping.
  const ProcessRecovery::Clock::time_point start{};
  ProcessRecovery recovery;
  for (const auto& step : steps) {
    const auto now = start + step.at;
    R got = R::kNothing;
    switch (step.user) {
      case User::kNone:
        got = recovery.failed(step.failure, now);
        break;
      case User::kReload:
        got = recovery.user_reload();
        break;
      // wait() gives no decision, so got stays kNothing and that is what such a step must expect.
      case User::kWait:
        recovery.wait(now);
        break;
      case User::kCheck:
        got = recovery.check(now);
        break;
      case User::kCommit:
        // page_committed() answers yes or no, which is mapped onto Recovery to fit the expected
        // column. Here kReload means that the commit ended the stopped state and the bar goes, not
        // that the window loads anything.
        got = recovery.page_committed() ? R::kReload : R::kNothing;
        break;
    }
    EXPECT_EQ(got, step.expected) << name << ": " << step.what;
  }
}

TEST(ProcessRecovery, ReloadsThreeTimesAMinuteThenStopsUntilTheUserActs) {
  // Crashes at 0, 5 and 10 s use up the three reloads, and the one at 15 s stops the window. Time
  // alone does not lift the stop: at 120 s the earlier crashes are more than a minute old, yet
  // nothing happens until the user reloads at 122 s.
  play("crash loop",
       {
           {"first crash", seconds(0), F::kRendererCrashed, User::kNone, R::kReload},
           {"out of memory", seconds(5), F::kRendererOutOfMemory, User::kNone, R::kReload},
           {"third", seconds(10), F::kRendererCrashed, User::kNone, R::kReload},
           {"fourth within the minute", seconds(15), F::kRendererCrashed, User::kNone,
            R::kShowStopped},
           {"stopped: no reload", seconds(120), F::kRendererCrashed, User::kNone, R::kNothing},
           {"stopped: no bar for a hang", seconds(121), F::kUnresponsive, User::kNone, R::kNothing},
           {"the user reloads", seconds(122), F::kRendererCrashed, User::kReload, R::kReload},
           {"automatic again", seconds(123), F::kRendererCrashed, User::kNone, R::kReload},
       });
  // The minute slides, and a crash exactly 60 s old no longer counts. At 60 s only those at 30 and
  // 59 s remain, so a reload is allowed; at 61 s those at 30, 59 and 60 s make three and the
  // window stops.
  play("spread out",
       {
           {"first", seconds(0), F::kRendererCrashed, User::kNone, R::kReload},
           {"second", seconds(30), F::kRendererCrashed, User::kNone, R::kReload},
           {"third", seconds(59), F::kRendererCrashed, User::kNone, R::kReload},
           {"the first left the minute", seconds(60), F::kRendererCrashed, User::kNone, R::kReload},
           {"three in the last minute", seconds(61), F::kRendererCrashed, User::kNone,
            R::kShowStopped},
       });
  // The commit at 1 s must not clear the count, or the crash at 4 s would be only the third and
  // would reload. The commit at 5 s, while stopped, must clear it: the crash at 6 s reloads
  // although those at 0, 2 and 3 s are still within the minute.
  play("a commit while stopped is the user's doing",
       {
           {"1", seconds(0), F::kRendererCrashed, User::kNone, R::kReload},
           {"a commit of the reload counts nothing", seconds(1), F::kRendererCrashed, User::kCommit,
            R::kNothing},
           {"2", seconds(2), F::kRendererCrashed, User::kNone, R::kReload},
           {"3", seconds(3), F::kRendererCrashed, User::kNone, R::kReload},
           {"4", seconds(4), F::kRendererCrashed, User::kNone, R::kShowStopped},
           {"the user pressed F5: the bar goes", seconds(5), F::kRendererCrashed, User::kCommit,
            R::kReload},
           {"automatic again", seconds(6), F::kRendererCrashed, User::kNone, R::kReload},
       });
}

TEST(ProcessRecovery, TheShellsOwnEndAndOtherProcessesNeedNothing) {
  // The last step proves that the five reports before it left the count alone: had they been
  // counted, this crash would be over the cap of three and show the stopped bar.
  play("others",
       {
           {"ended by the shell", seconds(0), F::kEndedByShell, User::kNone, R::kNothing},
           {"a frame's renderer", seconds(1), F::kFrameRendererExited, User::kNone, R::kNothing},
           {"the GPU process", seconds(2), F::kGpuExited, User::kNone, R::kNothing},
           {"a utility process", seconds(3), F::kHelperExited, User::kNone, R::kNothing},
           {"responsive without a hang", seconds(4), F::kResponsive, User::kNone, R::kNothing},
           {"none of them counted", seconds(5), F::kRendererCrashed, User::kNone, R::kReload},
       });
}

TEST(ProcessRecovery, ABrowserExitMakesANewEngineUnderTheSameCap) {
  // Browser exits and renderer crashes share one count, so the exits at 0 and 2 s and the crash at
  // 1 s use it up. After the fourth failure there is no engine left, so a commit cannot end the
  // stop, and the user's reload has to make a new engine. Once that is done, the next reload is a
  // plain one.
  play(
      "browser exits",
      {
          {"first", seconds(0), F::kBrowserExited, User::kNone, R::kRecreateEngine},
          {"a renderer crash counts too", seconds(1), F::kRendererCrashed, User::kNone, R::kReload},
          {"third", seconds(2), F::kBrowserExited, User::kNone, R::kRecreateEngine},
          {"fourth", seconds(3), F::kBrowserExited, User::kNone, R::kShowStopped},
          {"no commit without an engine", seconds(4), F::kRendererCrashed, User::kCommit,
           R::kNothing},
          {"Reload makes a new engine", seconds(5), F::kRendererCrashed, User::kReload,
           R::kRecreateEngine},
          {"then a plain reload again", seconds(6), F::kRendererCrashed, User::kReload, R::kReload},
      });
  // Four crashes at the same instant count as four. The engine's exit while stopped asks for
  // nothing at the time but must be remembered, because a plain reload at 2 s would have no engine
  // to load the page in.
  play("the engine goes while stopped",
       {
           {"1", seconds(0), F::kRendererCrashed, User::kNone, R::kReload},
           {"2", seconds(0), F::kRendererCrashed, User::kNone, R::kReload},
           {"3", seconds(0), F::kRendererCrashed, User::kNone, R::kReload},
           {"4", seconds(0), F::kRendererCrashed, User::kNone, R::kShowStopped},
           {"the engine goes too", seconds(1), F::kBrowserExited, User::kNone, R::kNothing},
           {"Reload makes a new engine", seconds(2), F::kRendererCrashed, User::kReload,
            R::kRecreateEngine},
       });
}

TEST(ProcessRecovery, AHangIsReportedOnceAndGoesWhenThePageAnswers) {
  // The hang is a state, and only entering or leaving it gives the window something to do;
  // repeated reports give kNothing. A crash ends the hang as well, so the page's late answer at 10
  // s has no bar to hide.
  play("hang",
       {
           {"not responding", seconds(0), F::kUnresponsive, User::kNone, R::kShowNotResponding},
           {"reported again (Windows)", seconds(3), F::kUnresponsive, User::kNone, R::kNothing},
           {"answers again", seconds(6), F::kResponsive, User::kNone, R::kHideNotResponding},
           {"and once more", seconds(7), F::kResponsive, User::kNone, R::kNothing},
           {"a new hang", seconds(8), F::kUnresponsive, User::kNone, R::kShowNotResponding},
           {"killed while hung", seconds(9), F::kRendererCrashed, User::kNone, R::kReload},
           {"its late answer", seconds(10), F::kResponsive, User::kNone, R::kNothing},
       });
  // The wait chosen at 1 s is still running at 10 s and over at 11 s, so the question returns ten
  // seconds after the choice. It returns once for each wait: the check at 30 s finds none running.
  // An answer during a wait still gives kHideNotResponding and cancels the wait, so the check at
  // 50 s asks nothing.
  play("wait",
       {
           {"not responding", seconds(0), F::kUnresponsive, User::kNone, R::kShowNotResponding},
           {"the user waits", seconds(1), F::kUnresponsive, User::kWait, R::kNothing},
           {"too early to ask again", seconds(10), F::kUnresponsive, User::kCheck, R::kNothing},
           {"still hung: asked again", seconds(11), F::kUnresponsive, User::kCheck,
            R::kShowNotResponding},
           {"asked once", seconds(30), F::kUnresponsive, User::kCheck, R::kNothing},
           {"waits again", seconds(31), F::kUnresponsive, User::kWait, R::kNothing},
           {"answers in time", seconds(32), F::kResponsive, User::kNone, R::kHideNotResponding},
           {"nothing to ask", seconds(50), F::kUnresponsive, User::kCheck, R::kNothing},
       });
  // The user's reload ends the hang at once. The process exit that follows is the shell's own
  // doing and causes no second reload, and the late answer finds nothing to hide.
  play("reload a hung page",
       {
           {"not responding", seconds(0), F::kUnresponsive, User::kNone, R::kShowNotResponding},
           {"the user reloads", seconds(1), F::kUnresponsive, User::kReload, R::kReload},
           {"the shell ended it", seconds(1), F::kEndedByShell, User::kNone, R::kNothing},
           {"its late answer", seconds(2), F::kResponsive, User::kNone, R::kNothing},
       });
}

// One line a failure, naming the page by scheme and host only; a hang's repeated reports, to
// which the window does nothing new, write none.
TEST(ProcessRecoveryLog, OneLineAFailureWithTheHostOnly) {
  struct Case {
    const char* what;
    F failure;
    R recovery;
    std::vector<testing_support::LogLine> expected;
  };
  // The path and query are here so that any part of them that reaches the log can be noticed.
  const std::string page = "https://app.example/login?code=secret";
  // What is logged depends on the failure and the decision together: kUnresponsive gives a line
  // with kShowNotResponding and none with kNothing. An empty expected message means that only the
  // level is compared.
  const Case cases[] = {
      {"a crash that reloads",
       F::kRendererCrashed,
       R::kReload,
       {{log::Level::warning,
         "the page's web process crashed (page https://app.example); loading the page again"}}},
      {"a hang's first report",
       F::kUnresponsive,
       R::kShowNotResponding,
       {{log::Level::warning, ""}}},
      {"a hang reported again", F::kUnresponsive, R::kNothing, {}},
      {"the page answers again", F::kResponsive, R::kHideNotResponding, {{log::Level::info, ""}}},
      {"answering while nothing was shown", F::kResponsive, R::kNothing, {}},
  };
  for (const auto& c : cases) {
    testing_support::LogCapture capture;
    log_failure(c.failure, c.recovery, page);
    // The count must match before the loop indexes the captured lines by the expected ones.
    ASSERT_EQ(capture.lines().size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(capture.lines()[i].level, c.expected[i].level) << c.what;
      if (!c.expected[i].message.empty()) {
        EXPECT_EQ(capture.lines()[i].message, c.expected[i].message) << c.what;
      }
      // Checked for each line, including those whose wording is not compared above.
      EXPECT_EQ(capture.lines()[i].message.find("secret"), std::string::npos) << c.what;
    }
  }
}

// A backend's report is the decision and its one log line, with the page as it was when the
// engine spoke.
TEST(ProcessRecoveryLog, AReportDecidesAndLogsOnce) {
  // Both objects get the same crashes at the same times, one through failed() and one through
  // report(), so their counts stay in step and each decision can be compared.
  ProcessRecovery decided;
  ProcessRecovery reported;
  const auto start = ProcessRecovery::Clock::now();
  // Four crashes a second apart cover both outcomes: three reloads and then the stop.
  for (int crash = 0; crash < 4; ++crash) {
    SCOPED_TRACE(crash);
    const auto now = start + std::chrono::seconds(crash);
    // A new capture for each crash keeps earlier lines out of the count. It is open during both
    // calls, so the single line allowed also shows that failed() does not add one of its own.
    testing_support::LogCapture capture;
    const Recovery expected = decided.failed(F::kRendererCrashed, now);
    const Recovery recovery =
        reported.report(F::kRendererCrashed, now, "https://app.example/inbox?token=secret");
    EXPECT_EQ(recovery, expected);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].message.find("(page https://app.example)"), std::string::npos);
    EXPECT_EQ(capture.lines()[0].message.find("secret"), std::string::npos);
  }
}

// The bar names the workspace over its own pages only; another origin's page is "this page".
TEST(ProcessRecoveryNotice, NamesTheWorkspaceOnlyOverItsOwnPages) {
  const WindowScope scope{.service_origin = "https://app.example",
                          .local_origin = "velmo://localhost"};
  struct Case {
    std::string_view page;
    RecoveryNotice notice;
    std::string_view text;
  };
  using enum RecoveryNotice;
  const Case cases[] = {
      {"https://app.example/inbox", kNotResponding, "The workspace is not responding."},
      {"https://app.example/inbox", kStopped, "The workspace stopped unexpectedly."},
      {"velmo://localhost/start.html", kNotResponding, "The workspace is not responding."},
      {"https://sso.example/login", kNotResponding, "This page is not responding."},
      {"https://sso.example/login", kStopped, "This page stopped unexpectedly."},
      {"https://app.example.evil.example/", kNotResponding, "This page is not responding."},
      {"http://app.example/", kStopped, "This page stopped unexpectedly."},
      {"", kStopped, "This page stopped unexpectedly."},  // nothing committed yet
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recovery_notice_text(c.notice, page_scope(scope, c.page)), c.text) << c.page;
  }
}

}  // namespace
}  // namespace velmo::shell
