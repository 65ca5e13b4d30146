// What assistive technology reads of the window's bars: the toolkit gives an icon-only button
// (a bar's close button) and an entry without a label no name, so the bars name them.
#pragma once

#include <gtk/gtk.h>

namespace velmo::shell::gtk {

// The accessible name of `widget`, also its tooltip (what a pointer user reads).
void set_accessible_name(GtkWidget* widget, const char* name);

// Names the close button a GtkInfoBar or GtkSearchBar makes for itself "Close". The toolkit
// does not hand that button out: it is found among the bar's own children.
void name_close_button(GtkWidget* bar);

}  // namespace velmo::shell::gtk
