#include "shell/gtk/bar_access.h"

namespace velmo::shell::gtk {
namespace {

// The bar's own buttons outside the areas the shell fills (content and action areas).
void name_unnamed_buttons(GtkWidget* widget, gpointer) {
  if (GTK_IS_BUTTON(widget)) {
    // The shell's buttons all carry a label; the toolkit's close button carries an icon only.
    if (gtk_button_get_label(GTK_BUTTON(widget)) == nullptr) {
      set_accessible_name(widget, "Close");
    }
    return;
  }
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), &name_unnamed_buttons, nullptr);
  }
}

}  // namespace

void set_accessible_name(GtkWidget* widget, const char* name) {
  gtk_widget_set_tooltip_text(widget, name);
  atk_object_set_name(gtk_widget_get_accessible(widget), name);
}

void name_close_button(GtkWidget* bar) {
  gtk_container_forall(GTK_CONTAINER(bar), &name_unnamed_buttons, nullptr);
}

}  // namespace velmo::shell::gtk
