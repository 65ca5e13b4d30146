// How a window treats a page's script dialogs (alert, confirm, prompt). A page that opens them
// one after another can keep the user from its window; from the third in a row the dialog offers
// to stop the page's dialogs, and once the user takes that (or leaves the page with the origin
// bar), the page's later dialogs are answered at once as dismissed, until another page commits.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace velmo::shell {

enum class DialogShow {
  kPlain,         // shown as it is
  kWithStopOffer, // shown with the offer to stop this page's dialogs
  kSuppressed,    // not shown: answered at once as dismissed
};

class DialogStreak {
 public:
  using Clock = std::chrono::steady_clock;
  // A dialog opened within this time of the previous one's close continues the streak.
  static constexpr std::chrono::seconds kInARow{5};
  // Dialogs shown plainly before the offer comes with each.
  static constexpr std::size_t kPlainDialogs = 2;

  DialogShow opened(Clock::time_point now);
  void closed(Clock::time_point now) { last_closed_ = now; }
  // The user stopped the page's dialogs.
  void stop() { stopped_ = true; }
  bool stopped() const { return stopped_; }
  // Another page committed: it starts afresh.
  void page_changed() { *this = DialogStreak(); }

 private:
  std::size_t streak_ = 0;
  std::optional<Clock::time_point> last_closed_;
  bool stopped_ = false;
};

}  // namespace velmo::shell
