// Brings a window's page back when the browser's process behind it dies: the browser reports
// Target.targetCrashed for the page's target (with Target.setDiscoverTargets on), and the
// shared recovery rules (shell/policy/process_recovery.h) decide: load the page again, or,
// after too many crashes in a row, stop and wait for the user. The window that owns the page
// routes its target's reports here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/policy/process_recovery.h"

namespace velmo::shell::chromium {

// The failure a Target.targetCrashed `status` stands for ("oom" when the page's process went
// over its memory limit; every other status is a crash).
ProcessFailure crash_failure(std::string_view status);

class PageRecovery {
 public:
  struct Page {
    // The main frame's last committed address, for the log.
    std::function<std::string()> committed;
    // Loads the window's own page again.
    std::function<void()> load_own_page;
    // What the window shows (the "stopped unexpectedly" bar) when the rules stop reloading.
    std::function<void(Recovery)> show;
  };
  explicit PageRecovery(Page page) : page_(std::move(page)) {}

  // The params of Target.targetCrashed for this page's target.
  void crashed(std::string_view status);
  // The user chose Reload.
  void user_reload();

  bool stopped() const { return recovery_.stopped(); }

 private:
  void act(Recovery recovery);

  Page page_;
  ProcessRecovery recovery_;
};

}  // namespace velmo::shell::chromium
