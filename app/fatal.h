// The fatal path: a report on standard error, then the process ends with status 101.
#pragma once

#include <source_location>
#include <string_view>

namespace velmo::app {

inline constexpr int kExitFatal = 101;
inline constexpr int kExitNormal = 0;

// Names the calling thread in fatal reports.
void set_thread_name(std::string_view name);

// Writes the fatal report without ending the process (a helper thread's report, before the
// main thread ends the process).
void report_fatal(std::string_view message,
                  std::source_location where = std::source_location::current());

// Writes `line` as it is and ends the process: for the report that follows one a helper
// thread already wrote.
[[noreturn]] void fatal_after_report(std::string_view line);

// Writes "fatal error in thread '<name>' at <file>:<line>: <message>" and ends the process.
[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());

}  // namespace velmo::app
