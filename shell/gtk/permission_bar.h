// Permission prompts: a bar above the page naming the origin and what it asks for, with Allow
// and Block. Requests wait in turn; every request left open is denied when the page goes
// (navigation) or the bar is dismissed, so none is left hanging.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <string>

#include "shell/gtk/gobject_ptr.h"

namespace velmo::shell::gtk {

class PermissionBar {
 public:
  explicit PermissionBar(WebKitWebView* view);
  ~PermissionBar();  // denies what is still open
  PermissionBar(const PermissionBar&) = delete;
  PermissionBar& operator=(const PermissionBar&) = delete;

  GtkWidget* widget() const { return GTK_WIDGET(bar_.get()); }
  // Puts `request` to the user; false when it is not a kind the user is asked about, which
  // leaves it to the engine. `page_uri` is the page on screen.
  bool ask(WebKitPermissionRequest* request, const std::string& page_uri);

 private:
  struct Pending {
    GObjectPtr<WebKitPermissionRequest> request;
    std::string question;
  };

  static void on_response(GtkInfoBar* bar, gint response, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);

  void show_next();
  void deny_all();

  GObjectPtr<WebKitWebView> view_;
  GObjectPtr<GtkInfoBar> bar_;
  GtkLabel* label_ = nullptr;  // owned by the bar
  std::deque<Pending> pending_;
};

}  // namespace velmo::shell::gtk
