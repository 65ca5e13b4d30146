// What a window does when the engine's process behind its page dies or hangs. A crashed page is
// brought back by itself, but a page that keeps crashing must not spin: at most three automatic
// recoveries within a minute, then the window says that the workspace stopped and waits for the
// user. A page that stops answering is reported with the choice to wait or reload; the report
// goes when the page answers again.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>

#include "shell/policy/navigation_scope.h"

namespace velmo::shell {

// What the engine reports about the processes behind a web view.
enum class ProcessFailure {
  kRendererCrashed,      // the page's process ended unexpectedly
  kRendererOutOfMemory,  // ... because it went over its memory limit
  kEndedByShell,         // the shell ended it itself, and loads what comes next on its own
  kUnresponsive,         // the page's process stopped answering
  kResponsive,           // ... and answers again
  kBrowserExited,        // the whole engine is gone (Windows): the web view must be made anew
  kFrameRendererExited,  // only some frames' process (Windows): the engine shows an error there
  kGpuExited,            // the engine starts it again itself (Windows)
  kHelperExited,         // a utility process; the engine starts it again itself (Windows)
};

// Words for the log line of a failure.
std::string_view failure_text(ProcessFailure failure);

enum class Recovery {
  kNothing,
  kReload,             // load the window's own page again, in a new process
  kRecreateEngine,     // make a new web view (engine) on the same window, then load the page
  kShowStopped,        // the "stopped unexpectedly" bar, with Reload; no automatic reload
  kShowNotResponding,  // the "not responding" bar, with Wait and Reload
  kHideNotResponding,  // the page answers again: that bar goes
};

// What the recovery bar says. It names the workspace only over the workspace's own pages (the
// service origin and the local origin, `PageScope::kInScope`): a page of another origin that
// hangs or keeps crashing is not the workspace, and the words must not vouch for it.
enum class RecoveryNotice { kNotResponding, kStopped };
std::string_view recovery_notice_text(RecoveryNotice notice, PageScope page);

// Logs a failure with what the window does about it and the scheme and host of the page
// (`page_address`). A hang is logged when it starts and when it ends, not for each of the
// engine's repeated reports of it.
void log_failure(ProcessFailure failure, Recovery recovery, std::string_view page_address);

class ProcessRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  // Automatic recoveries within kRecoveryWindow before the window stops and asks the user.
  static constexpr std::size_t kAutomaticRecoveries = 3;
  static constexpr std::chrono::minutes kRecoveryWindow{1};
  // After Wait, a page still not answering is reported again this much later.
  static constexpr std::chrono::seconds kWaitAgain{10};

  Recovery failed(ProcessFailure failure, Clock::time_point now);
  // failed(), and its log line with the page shown when it came (log_failure): how a backend
  // reports what its engine said.
  Recovery report(ProcessFailure failure, Clock::time_point now, std::string_view page_address);
  // The user chose Reload on either bar: what brings the page back. Automatic recoveries
  // start afresh.
  Recovery user_reload();
  // The user chose Wait: the bar goes, and comes back (kShowNotResponding from check()) when the
  // page still does not answer kWaitAgain later.
  void wait(Clock::time_point now);
  Recovery check(Clock::time_point now);
  // A page committed while the window had stopped: the user brought one back on their own
  // (a reload key, the origin bar). Automatic recoveries start afresh.
  bool page_committed();

  bool stopped() const { return stopped_; }
  bool unresponsive() const { return unresponsive_; }

 private:
  Recovery recover(Recovery automatic, Clock::time_point now);

  std::deque<Clock::time_point> recoveries_;  // within the last kRecoveryWindow
  bool stopped_ = false;
  bool engine_gone_ = false;  // the stop came with the engine gone: Reload makes a new one
  bool unresponsive_ = false;
  std::optional<Clock::time_point> waiting_until_;
};

}  // namespace velmo::shell
