/*
 * Decides what a window does after a web process failure, and words it for the log and the user's
 * notice. report is the entry: failed maps the failure to a Recovery, recover limits the automatic
 * ones to kAutomaticRecoveries per kRecoveryWindow, and log_failure writes the outcome. Once
 * stopped_ is set, recover answers kNothing until user_reload or page_committed resets the object.
 * wait and check work as a pair that brings the not-responding notice back after a delay.
 */
#include "shell/policy/process_recovery.h"

#include <string>

#include "shell/policy/log_address.h"
#include "support/log/log.h"

namespace velmo::shell {
namespace {

std::string_view what_follows(Recovery recovery) {
  switch (recovery) {
    case Recovery::kReload:
      return "; loading the page again";
    case Recovery::kRecreateEngine:
      return "; starting a new engine and loading the page again";
    case Recovery::kShowStopped:
      return "; too many in a minute, the page is left to the user";
    case Recovery::kShowNotResponding:
      return "; asking the user to wait or reload";
    case Recovery::kHideNotResponding:
    case Recovery::kNothing:
      break;
  }
  return "";
}

}  // namespace

void log_failure(ProcessFailure failure, Recovery recovery, std::string_view page_address) {
  const bool hang_report =
      failure == ProcessFailure::kUnresponsive || failure == ProcessFailure::kResponsive;
  // failed answers repeated hang reports with kNothing, and logging them would flood the log;
  // other failures are logged even when nothing follows.
  if (hang_report && recovery == Recovery::kNothing) return;
  const std::string line = std::string(failure_text(failure)) + " (page " +
                           address_for_log(page_address) + ")" +
                           std::string(what_follows(recovery));
  if (failure == ProcessFailure::kEndedByShell || failure == ProcessFailure::kResponsive) {
    log::info(line);
  } else {
    log::warning(line);
  }
}

std::string_view recovery_notice_text(RecoveryNotice notice, PageScope page) {
  const bool workspace = page == PageScope::kInScope;
  if (notice == RecoveryNotice::kNotResponding) {
    return workspace ? "The workspace is not responding." : "This page is not responding.";
  }
  return workspace ? "The workspace stopped unexpectedly." : "This page stopped unexpectedly.";
}

std::string_view failure_text(ProcessFailure failure) {
  switch (failure) {
    case ProcessFailure::kRendererCrashed:
      return "the page's web process crashed";
    case ProcessFailure::kRendererOutOfMemory:
      return "the page's web process went over its memory limit";
    case ProcessFailure::kEndedByShell:
      return "the page's web process was ended by the shell";
    case ProcessFailure::kUnresponsive:
      return "the page's web process is not responding";
    case ProcessFailure::kResponsive:
      return "the page's web process responds again";
    case ProcessFailure::kBrowserExited:
      return "the web view's browser process ended";
    case ProcessFailure::kFrameRendererExited:
      return "a frame's renderer process ended";
    case ProcessFailure::kGpuExited:
      return "the web view's GPU process ended";
    case ProcessFailure::kHelperExited:
      return "a helper process of the web view ended";
  }
  return "a web view process failed";
}

Recovery ProcessRecovery::recover(Recovery automatic, Clock::time_point now) {
  // The hung process is gone, so its notice state and any running wait are dropped even when no
  // recovery follows.
  unresponsive_ = false;
  waiting_until_.reset();
  // Set ahead of the stopped_ check: an engine that ends while the bar stands must still make
  // user_reload answer kRecreateEngine.
  if (automatic == Recovery::kRecreateEngine) engine_gone_ = true;
  if (stopped_) return Recovery::kNothing;  // the bar stands; the user decides
  // The oldest recovery is at the front, so the loop may stop at the first one still inside the
  // window.
  while (!recoveries_.empty() && now - recoveries_.front() >= kRecoveryWindow) {
    recoveries_.pop_front();
  }
  // Were the limit 3, the fourth failure within one window would stop here, without being recorded
  // itself.
  if (recoveries_.size() >= kAutomaticRecoveries) {
    stopped_ = true;
    return Recovery::kShowStopped;
  }
  recoveries_.push_back(now);
  // The caller is about to carry out the recovery, so the flag survives only when a recreation is
  // withheld.
  engine_gone_ = false;
  return automatic;
}

Recovery ProcessRecovery::report(ProcessFailure failure, Clock::time_point now,
                                 std::string_view page_address) {
  const Recovery recovery = failed(failure, now);
  log_failure(failure, recovery, page_address);
  return recovery;
}

Recovery ProcessRecovery::failed(ProcessFailure failure, Clock::time_point now) {
  switch (failure) {
    case ProcessFailure::kRendererCrashed:
    case ProcessFailure::kRendererOutOfMemory:
      return recover(Recovery::kReload, now);
    case ProcessFailure::kBrowserExited:
      return recover(Recovery::kRecreateEngine, now);
    case ProcessFailure::kEndedByShell:
      // The shell loads what comes next itself; a report for the old process is stale.
      unresponsive_ = false;
      waiting_until_.reset();
      return Recovery::kNothing;
    case ProcessFailure::kUnresponsive:
      // Reported again and again while it lasts (Windows): one bar, or none after Wait.
      if (stopped_ || unresponsive_) return Recovery::kNothing;
      // Stays set after the user chooses to wait, which keeps further reports silent; check is
      // then what shows the notice again.
      unresponsive_ = true;
      return Recovery::kShowNotResponding;
    case ProcessFailure::kResponsive:
      if (!unresponsive_) return Recovery::kNothing;
      unresponsive_ = false;
      waiting_until_.reset();
      return Recovery::kHideNotResponding;
    // These leave the recovery count alone, so a failing GPU process does not use up the page's
    // automatic reloads.
    case ProcessFailure::kFrameRendererExited:
    case ProcessFailure::kGpuExited:
    case ProcessFailure::kHelperExited:
      return Recovery::kNothing;
  }
  return Recovery::kNothing;
}

Recovery ProcessRecovery::user_reload() {
  // Read before the reset below clears it; the reset also gives the user's reload a full allowance
  // of automatic recoveries.
  const bool engine_gone = engine_gone_;
  *this = ProcessRecovery();
  return engine_gone ? Recovery::kRecreateEngine : Recovery::kReload;
}

void ProcessRecovery::wait(Clock::time_point now) {
  // The page may have answered before the user's choice arrives, and then there is nothing to wait
  // for.
  if (unresponsive_) waiting_until_ = now + kWaitAgain;
}

Recovery ProcessRecovery::check(Clock::time_point now) {
  if (!unresponsive_ || !waiting_until_ || now < *waiting_until_) return Recovery::kNothing;
  // Cleared so that the notice returns once per wait; another needs a new call of wait.
  waiting_until_.reset();
  return Recovery::kShowNotResponding;
}

bool ProcessRecovery::page_committed() {
  // A commit with the engine gone must not wipe what user_reload needs to know. Without a stop the
  // count is kept, so a page that loads and crashes repeatedly still reaches the limit.
  if (!stopped_ || engine_gone_) return false;
  *this = ProcessRecovery();
  return true;
}

}  // namespace velmo::shell
