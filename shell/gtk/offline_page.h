// The window's own view when a page of the service cannot be loaded: what happened, the host,
// and a Retry button, in place of the engine's error page. It retries by itself when the
// desktop reports the network back, and offers no way past a failed secure connection.
#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "shell/gtk/gobject_ptr.h"
#include "shell/navigation_scope.h"
#include "shell/offline_view.h"

namespace velmo::shell::gtk {

// The engine's load error in the platform-neutral form.
LoadFailure load_failure_of(const GError* error);

class OfflinePage {
 public:
  OfflinePage(WebKitWebView* view, WindowScope scope);
  ~OfflinePage();
  OfflinePage(const OfflinePage&) = delete;
  OfflinePage& operator=(const OfflinePage&) = delete;

  // Goes where the web view is; the two are never shown together.
  GtkWidget* widget() const { return GTK_WIDGET(box_.get()); }
  bool shown() const { return gtk_widget_get_visible(widget()); }

 private:
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri,
                                 GError* error, gpointer self);
  static gboolean on_tls_failed(WebKitWebView* view, gchar* uri, GTlsCertificate* certificate,
                                GTlsCertificateFlags errors, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_network_changed(GNetworkMonitor* monitor, gboolean available, gpointer self);
  static void on_retry(GtkButton* button, gpointer self);

  bool show_for(const std::string& address, LoadFailure failure);
  void retry();

  GObjectPtr<WebKitWebView> view_;
  WindowScope scope_;
  GObjectPtr<GtkBox> box_;
  GtkLabel* headline_ = nullptr;     // owned by the box
  GtkLabel* host_ = nullptr;         // owned by the box
  GtkLabel* explanation_ = nullptr;  // owned by the box
  GtkWidget* retry_ = nullptr;       // owned by the box
  GNetworkMonitor* monitor_;         // the process's default monitor, not ours
  std::string failed_address_;
};

}  // namespace velmo::shell::gtk
