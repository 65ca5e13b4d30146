// Find in page: a search bar above the page; Enter and Shift+Enter step through the matches,
// Escape closes it and gives the page its focus back. Built the first time it opens.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/window_layout.h"

namespace velmo::shell::gtk {

class FindBar {
 public:
  // The bar goes into `layout`'s find slot once built.
  FindBar(WebKitWebView* view, WindowLayout& layout);
  ~FindBar();
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  // Null until the bar first opens.
  GtkWidget* widget() const { return GTK_WIDGET(bar_.get()); }
  // Shows the bar with the entry focused and its text selected.
  void open();

 private:
  static void on_search_changed(GtkSearchEntry* entry, gpointer self);
  static void on_next(GtkSearchEntry* entry, gpointer self);
  static void on_previous(GtkSearchEntry* entry, gpointer self);
  static void on_mode_changed(GObject* bar, GParamSpec* property, gpointer self);
  static void on_counted(WebKitFindController* finder, guint count, gpointer self);
  static void on_failed(WebKitFindController* finder, gpointer self);
  void build();

  GObjectPtr<WebKitWebView> view_;
  WindowLayout& layout_;
  WebKitFindController* finder_;  // owned by the web view
  GObjectPtr<GtkSearchBar> bar_;
  GtkSearchEntry* entry_ = nullptr;  // owned by the bar
  GtkLabel* matches_ = nullptr;      // owned by the bar
};

}  // namespace velmo::shell::gtk
