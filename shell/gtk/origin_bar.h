// The bar above the page while the window shows a page outside its own scope: the page's
// host (its registrable domain always in full, see host_elision.h), whether the connection is
// secure, and a button back to the workspace. Built the first time it shows.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/window_layout.h"
#include "shell/policy/navigation_scope.h"

namespace velmo::shell::gtk {

class OriginBar {
 public:
  // `product_name` names the way back ("Back to <product>"); `go_back` runs on its click. The
  // bar goes into `layout`'s origin slot once built.
  OriginBar(WindowLayout& layout, std::string product_name, std::function<void()> go_back);
  ~OriginBar();
  OriginBar(const OriginBar&) = delete;
  OriginBar& operator=(const OriginBar&) = delete;

  // Null until the bar first shows.
  GtkWidget* widget() const { return GTK_WIDGET(bar_.get()); }
  // `secure`: https with a certificate the engine accepted without errors.
  void show(const ShownOrigin& origin, bool secure);
  void hide();

 private:
  static void on_response(GtkInfoBar* bar, gint response, gpointer self);
  void build();

  WindowLayout& layout_;
  std::string product_name_;
  std::function<void()> go_back_;
  GObjectPtr<GtkInfoBar> bar_;
  GtkLabel* host_ = nullptr;    // owned by the bar
  GtkLabel* status_ = nullptr;  // owned by the bar
};

}  // namespace velmo::shell::gtk
