// Collects what the code under test logs while a test runs.
#pragma once

#include <string>
#include <vector>

#include "support/log/log.h"

namespace velmo::testing_support {

// LogCapture takes over the log sink for its lifetime and stores each message as a LogLine, which
// tests can compare whole. Its destructor clears the sink and restores no earlier one, so captures
// must not overlap.
struct LogLine {
  log::Level level;
  std::string message;
  bool operator==(const LogLine&) const = default;
};

class LogCapture {
 public:
  LogCapture() {
    log::set_sink([this](log::Level level, std::string_view message) {
      lines_.push_back({level, std::string(message)});
    });
  }
  ~LogCapture() { log::set_sink({}); }
  // The sink holds this object's address, and a copy's destructor would remove that sink too.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }

 private:
  std::vector<LogLine> lines_;
};

}  // namespace velmo::testing_support
