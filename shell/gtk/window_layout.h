// What a window holds, top to bottom: its menu bar, the bars above the page, the page (the web
// view) and the bars below it, in one column. Each bar has a named slot whose place in the column
// is fixed, so a bar may be built whenever it is first shown (none is built before the page
// starts loading) and still lands where it belongs.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/gobject/gobject_ptr.h"

namespace velmo::shell::gtk {

// In the column's order.
enum class BarSlot {
  kMenu,             // the window's menu bar
  kOrigin,           // the page is outside the window's scope
  kPermissionAbove,  // a permission prompt, where the pointer is not
  kFind,             // find in page
  kDialog,           // the page's script dialogs
  kRecovery,         // the page's process hangs or stopped
  kPage,             // the web view
  kPermissionBelow,  // a permission prompt, when the pointer was where it would stand above
  kDownload,         // downloads
};

// Puts `bar` into `column` in `slot`, or moves it there when it stands in another. A widget the
// column holds without a slot counts as the menu bar's. `landing` is where F6 puts the keyboard
// focus in the bar (see bar_focus.h); none: its first control.
void place_bar(GtkBox* column, BarSlot slot, GtkWidget* bar, GtkLabel* landing = nullptr);

// Where F6 puts the focus in `bar`, as place_bar() was told; null when not told.
GtkLabel* bar_landing(GtkWidget* bar);

class WindowLayout {
 public:
  // The column holds `view` in the page's slot.
  explicit WindowLayout(WebKitWebView* view);
  WindowLayout(const WindowLayout&) = delete;
  WindowLayout& operator=(const WindowLayout&) = delete;

  // The column: what the window holds.
  GtkWidget* widget() const { return GTK_WIDGET(column_.get()); }
  GtkBox* column() const { return column_.get(); }
  void place(BarSlot slot, GtkWidget* bar, GtkLabel* landing = nullptr) {
    place_bar(column_.get(), slot, bar, landing);
  }

 private:
  GObjectPtr<GtkBox> column_;
};

}  // namespace velmo::shell::gtk
