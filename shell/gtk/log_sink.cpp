#include "shell/gtk/log_sink.h"

#include <glib.h>

#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

GLogLevelFlags glib_level(log::Level level) {
  switch (level) {
    case log::Level::debug:
      return G_LOG_LEVEL_DEBUG;
    case log::Level::info:
      return G_LOG_LEVEL_INFO;
    case log::Level::warning:
      return G_LOG_LEVEL_WARNING;
    case log::Level::error:
      // G_LOG_LEVEL_ERROR would abort the process; an error line is not a crash.
      return G_LOG_LEVEL_CRITICAL;
  }
  return G_LOG_LEVEL_MESSAGE;
}

// The syslog priority GLib's journal writer expects beside the message.
const char* priority(log::Level level) {
  switch (level) {
    case log::Level::debug:
      return "7";
    case log::Level::info:
      return "6";
    case log::Level::warning:
      return "4";
    case log::Level::error:
      return "3";
  }
  return "5";
}

}  // namespace

void install_log_sink() {
  log::set_sink([](log::Level level, std::string_view message) {
    const GLogField fields[] = {
        {"GLIB_DOMAIN", "velmo", -1},
        {"PRIORITY", priority(level), -1},
        {"MESSAGE", message.data(), static_cast<gssize>(message.size())},
    };
    g_log_structured_array(glib_level(level), fields, G_N_ELEMENTS(fields));
  });
}

}  // namespace velmo::shell::gtk
