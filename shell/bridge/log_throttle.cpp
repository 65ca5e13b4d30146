/*
 * Limits lines by periods that begin with an event, not at fixed clock times: the first event
 * after a period has ended starts the next. note calls flush before counting its own event, so an
 * old count comes out ahead of the new line. There is no lock here, so callers must serialize
 * their calls.
 */
#include "shell/bridge/log_throttle.h"

#include <utility>

namespace velmo::shell {

LogThrottle::LogThrottle(std::string what, std::size_t lines_per_period,
                         std::chrono::seconds period)
    : what_(std::move(what)), lines_per_period_(lines_per_period), period_(period) {}

std::vector<std::string> LogThrottle::note(std::string line, Clock::time_point now) {
  std::vector<std::string> out;
  if (auto count = flush(now)) out.push_back(std::move(*count));
  if (!period_start_) {
    period_start_ = now;
    written_ = 0;
  }
  // With the default limit of 5, the fifth event is still written and the sixth sets held_back_ to
  // 1.
  if (written_ < lines_per_period_) {
    ++written_;
    out.push_back(std::move(line));
  } else {
    ++held_back_;
  }
  return out;
}

std::optional<std::string> LogThrottle::flush(std::optional<Clock::time_point> now) {
  if (!period_start_) return std::nullopt;
  if (now && *now - *period_start_ < period_) return std::nullopt;
  period_start_.reset();
  return take_count();
}

std::optional<std::string> LogThrottle::take_count() {
  if (held_back_ == 0) return std::nullopt;
  std::string count = std::to_string(held_back_) + " more " + what_ + " not shown";
  held_back_ = 0;
  return count;
}

}  // namespace velmo::shell
