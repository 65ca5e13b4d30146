// Carries the application's log lines to GLib's structured log, under the domain "velmo"
// (shown at debug level with G_MESSAGES_DEBUG=velmo).
#pragma once

namespace velmo::shell::gtk {

void install_log_sink();

}  // namespace velmo::shell::gtk
