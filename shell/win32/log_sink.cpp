#include "shell/win32/log_sink.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "shell/win32/wide_text.h"
#include "support/log/log.h"

namespace velmo::shell::win32 {
namespace {

std::string_view level_name(log::Level level) {
  switch (level) {
    case log::Level::debug:
      return "debug";
    case log::Level::info:
      return "info";
    case log::Level::warning:
      return "warning";
    case log::Level::error:
      return "error";
  }
  return "log";
}

}  // namespace

void install_log_sink() {
  // Debug lines go only to an attached debugger (DebugView and the like); the rest also to
  // standard error, which is seen where the caller redirected it.
  log::set_sink([](log::Level level, std::string_view message) {
    const std::string line =
        "velmo " + std::string(level_name(level)) + ": " + std::string(message) + "\n";
    OutputDebugStringW(to_wide(line).c_str());
    if (level != log::Level::debug) std::fputs(line.c_str(), stderr);
  });
}

}  // namespace velmo::shell::win32
