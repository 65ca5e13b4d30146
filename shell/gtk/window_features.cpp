#include "shell/gtk/window_features.h"

namespace velmo::shell::gtk {

WindowFeatures::WindowFeatures(GtkWindow* window, WebKitWebView* view, GtkBox* column,
                               ShortcutSettings shortcuts)
    : permissions_(view, column),
      find_bar_(view),
      downloads_(GTK_WIDGET(view)),
      shortcuts_(window, view, find_bar_, shortcuts),
      bar_focus_(window, column, view) {
  // The prompt places itself; the find bar below the origin bar and the prompt, above the page.
  gtk_box_pack_start(column, find_bar_.widget(), FALSE, FALSE, 0);
  gtk_box_reorder_child(column, find_bar_.widget(), 2);
  gtk_box_pack_start(column, downloads_.widget(), FALSE, FALSE, 0);
  bar_focus_.land_on(permissions_.widget(), permissions_.question());
  bar_focus_.land_on(downloads_.widget(), downloads_.text());
}

}  // namespace velmo::shell::gtk
