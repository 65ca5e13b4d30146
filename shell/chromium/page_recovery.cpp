/*
 * Turns a crash status into a failure kind, asks the shared rules for a recovery and carries it
 * out through the page's callbacks, skipping those left empty; a user's reload joins at act().
 */
#include "shell/chromium/page_recovery.h"

namespace velmo::shell::chromium {

ProcessFailure crash_failure(std::string_view status) {
  return status == "oom" ? ProcessFailure::kRendererOutOfMemory : ProcessFailure::kRendererCrashed;
}

void PageRecovery::crashed(std::string_view status) {
  const auto failure = crash_failure(status);
  const auto recovery = recovery_.failed(failure, ProcessRecovery::Clock::now());
  // Logged before acting, while the committed address is still the one from before the reload.
  log_failure(failure, recovery, page_.committed ? page_.committed() : std::string());
  act(recovery);
}

void PageRecovery::user_reload() { act(recovery_.user_reload()); }

void PageRecovery::act(Recovery recovery) {
  switch (recovery) {
    case Recovery::kReload:
    case Recovery::kRecreateEngine:
      // One page's target: a new load starts a new process for it either way.
      if (page_.load_own_page) page_.load_own_page();
      return;
    case Recovery::kNothing:
      return;
    default:
      if (page_.show) page_.show(recovery);
      return;
  }
}

}  // namespace velmo::shell::chromium
