/*
 * Writes fatal reports to standard error under a per-thread name and ends the process on request.
 * A thread should set its name before it can fail, or the report shows the placeholder.
 */
#include "app/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmo::app {
namespace {
thread_local std::string thread_name = "<unnamed>";
}

void set_thread_name(std::string_view name) { thread_name = name; }

void report_fatal(std::string_view message, std::source_location where) {
  std::fprintf(stderr, "fatal error in thread '%s' at %s:%u: %.*s\n", thread_name.c_str(),
               where.file_name(), static_cast<unsigned>(where.line()),
               static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
}

void fatal_after_report(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
  // _Exit runs no destructors and no atexit handlers.
  std::_Exit(kExitFatal);
}

void fatal(std::string_view message, std::source_location where) {
  report_fatal(message, where);
  // No clean-up: the state that led here is not to be trusted.
  std::_Exit(kExitFatal);
}

}  // namespace velmo::app
