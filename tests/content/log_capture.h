// Collects what asset serving logs while a test runs.
#pragma once

#include <string>
#include <vector>

#include "content/asset_log.h"

namespace velmo::content::testing_support {

struct LogLine {
  LogLevel level;
  std::string message;
  bool operator==(const LogLine&) const = default;
};

// Installs a sink that appends to lines_. The sink holds this object's address, so copying is
// deleted and the destructor puts an empty sink in place before lines_ is destroyed.
class LogCapture {
 public:
  LogCapture() {
    set_log_sink([this](LogLevel level, std::string_view message) {
      // The view is copied into a string so that the line outlives the logging call.
      lines_.push_back({level, std::string(message)});
    });
  }
  ~LogCapture() { set_log_sink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }

 private:
  std::vector<LogLine> lines_;
};

}  // namespace velmo::content::testing_support
