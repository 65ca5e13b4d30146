// Keeps a line that a page can provoke at will from flooding the log: the first few lines of
// each period are written, the rest only counted, and the count written once the period ends.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velmo::shell {

class LogThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  // `what` names the held-back lines in the count: "<n> more <what> not shown".
  LogThrottle(std::string what, std::size_t lines_per_period = 5,
              std::chrono::seconds period = std::chrono::minutes(1));

  // One more event at `now`, described by `line`: returns what to write (nothing, the line,
  // or the count of the period that ended and then the line).
  std::vector<std::string> note(std::string line, Clock::time_point now);
  // The count of lines held back in a period that has ended by `now`, or in any period when
  // `now` is absent (the process ends); each count is given once.
  std::optional<std::string> flush(std::optional<Clock::time_point> now);

 private:
  std::optional<std::string> take_count();

  std::string what_;
  std::size_t lines_per_period_;
  std::chrono::seconds period_;
  std::optional<Clock::time_point> period_start_;
  std::size_t written_ = 0;
  std::size_t held_back_ = 0;
};

}  // namespace velmo::shell
