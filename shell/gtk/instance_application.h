// The application object that holds the single-instance name on the session bus. A plain
// GApplication, not a GtkApplication: GTK's application start-up connects to desktop services
// the shell never uses (the session manager, the portal's inhibit interface) and waits for the
// bus to start them, which in a fresh session delays the first window by a fifth of a second.
// What GtkApplication adds that a user notices is kept: a later start passes the launcher's
// startup notification id, so the running window may take the focus, and the launcher is told
// that the start is complete.
#pragma once

#include <gio/gio.h>

#include "shell/gtk/gobject/gobject_ptr.h"

namespace velmo::shell::gtk {

// Null when `identifier` is no valid application identifier.
GObjectPtr<GApplication> make_instance_application(const char* identifier);

}  // namespace velmo::shell::gtk
