/*
 * Builds the window's bars, shortcuts and focus handling around one view and layout; the find bar
 * comes before the shortcuts, which are handed it.
 */
#include "shell/gtk/window_features.h"

namespace velmo::shell::gtk {

WindowFeatures::WindowFeatures(GtkWindow* window, WebKitWebView* view, WindowLayout& layout,
                               ShortcutSettings shortcuts)
    : permissions_(view, layout),
      find_bar_(view, layout),
      downloads_(GTK_WIDGET(view), layout),
      shortcuts_(window, view, find_bar_, shortcuts),
      bar_focus_(window, layout.column(), view) {}

}  // namespace velmo::shell::gtk
