/*
 * Swaps the web view for a native error view when a load fails, and back once a page commits. The
 * engine's failure signals are reduced to a LoadFailure, and show_for() asks offline_view_for()
 * whether that address and failure call for the view. The failed address is kept while the view is
 * up: the Retry button and the network monitor both load it again through retry(). The view stays
 * in place during a retry, so a second failure just refreshes its text.
 */
#include "shell/gtk/offline_page.h"

#include "shell/log_address.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

// The box takes ownership of the label; the returned pointer is valid as long as the box keeps it.
// A null css_class leaves the label unstyled.
GtkLabel* add_label(GtkBox* box, const char* css_class) {
  auto* label = GTK_LABEL(gtk_label_new(nullptr));
  gtk_label_set_line_wrap(label, TRUE);
  gtk_label_set_max_width_chars(label, 60);
  gtk_label_set_justify(label, GTK_JUSTIFY_CENTER);
  gtk_label_set_selectable(label, FALSE);
  if (css_class)
    gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(label)), css_class);
  gtk_box_pack_start(box, GTK_WIDGET(label), FALSE, FALSE, 0);
  return label;
}

}  // namespace

// Goes from whole error domains to single codes, and the order matters: a cancelled G_IO_ERROR has
// to be caught before the general G_IO_ERROR branch, which would report it as a failed connection.
LoadFailure load_failure_of(const GError* error) {
  if (error == nullptr) return LoadFailure::kOther;
  if (error->domain == G_RESOLVER_ERROR) return LoadFailure::kNameNotResolved;
  if (error->domain == G_TLS_ERROR) return LoadFailure::kTls;
  if (error->domain == WEBKIT_POLICY_ERROR) return LoadFailure::kInterrupted;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return LoadFailure::kInterrupted;
  }
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_HOST_UNREACHABLE:
        return LoadFailure::kNoNetwork;
      case G_IO_ERROR_NOT_FOUND:  // a host name without an address, as some resolvers say it
        return LoadFailure::kNameNotResolved;
      // Refused connections and timeouts, among others, end here.
      default:
        return LoadFailure::kConnectionFailed;
    }
  }
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT) ||
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED)) {
    return LoadFailure::kConnectionFailed;
  }
  // Reached by the remaining WebKit network codes, such as an unknown protocol, and by other
  // domains.
  return LoadFailure::kOther;
}

OfflinePage::OfflinePage(WebKitWebView* view, WindowScope scope)
    : view_(retain(view)),
      scope_(std::move(scope)),
      box_(retain(GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 12)))),
      monitor_(g_network_monitor_get_default()) {
  gtk_widget_set_name(GTK_WIDGET(box_.get()), "offline-view");
  gtk_widget_set_valign(GTK_WIDGET(box_.get()), GTK_ALIGN_CENTER);
  gtk_widget_set_halign(GTK_WIDGET(box_.get()), GTK_ALIGN_CENTER);
  headline_ = add_label(box_.get(), "title");
  host_ = add_label(box_.get(), "dim-label");
  explanation_ = add_label(box_.get(), nullptr);
  retry_ = gtk_button_new_with_mnemonic("_Retry");
  gtk_widget_set_halign(retry_, GTK_ALIGN_CENTER);
  gtk_box_pack_start(box_.get(), retry_, FALSE, FALSE, 12);
  gtk_widget_show_all(GTK_WIDGET(box_.get()));
  // Set after show_all(), which would otherwise skip the box and leave its children hidden. From
  // here on a show_all() on the window does not reveal the view, and a plain show of the box is
  // enough to bring it up whole.
  gtk_widget_set_no_show_all(GTK_WIDGET(box_.get()), TRUE);
  gtk_widget_hide(GTK_WIDGET(box_.get()));

  g_signal_connect(retry_, "clicked", G_CALLBACK(&OfflinePage::on_retry), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(&OfflinePage::on_load_failed), this);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(&OfflinePage::on_tls_failed),
                   this);
  g_signal_connect(view, "load-changed", G_CALLBACK(&OfflinePage::on_load_changed), this);
  g_signal_connect(monitor_, "network-changed", G_CALLBACK(&OfflinePage::on_network_changed), this);
}

OfflinePage::~OfflinePage() {
  // The monitor outlives this object, and the view may too: a handler left connected would be
  // called with a dangling pointer. The view and the button are still alive here, since view_ and
  // box_ are released after this body.
  g_signal_handlers_disconnect_by_data(monitor_, this);
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  g_signal_handlers_disconnect_by_data(retry_, this);
}

// Returns false, with nothing changed, when there is no offline view for this address and failure;
// the caller then leaves the failure to the engine.
bool OfflinePage::show_for(const std::string& address, LoadFailure failure) {
  const auto view = offline_view_for(scope_, address, failure);
  if (!view) return false;
  failed_address_ = address;
  // The headline is escaped as it is inserted, so markup characters in it show as text.
  const GCharPtr headline(g_markup_printf_escaped("<span size='x-large' weight='bold'>%s</span>",
                                                  view->headline.c_str()));
  gtk_label_set_markup(headline_, headline.get());
  gtk_label_set_text(host_, view->host.c_str());
  gtk_label_set_text(explanation_, view->explanation.c_str());
  log::warning("offline view shown for " + address_for_log(address) + ": " + view->headline);
  gtk_widget_hide(GTK_WIDGET(view_.get()));
  gtk_widget_show(widget());
  // Comes after the show, as a hidden widget cannot take the focus. The keyboard can then trigger
  // Retry at once.
  gtk_widget_grab_focus(retry_);
  return true;
}

void OfflinePage::retry() {
  // The address is empty before the first failure, after a commit, and when the engine named no
  // address.
  if (failed_address_.empty()) return;
  log::info("retrying " + address_for_log(failed_address_));
  webkit_web_view_load_uri(view_.get(), failed_address_.c_str());
}

gboolean OfflinePage::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                     gpointer self) {
  // TRUE keeps the engine's error page away; a failure not ours to show keeps it.
  return static_cast<OfflinePage*>(self)->show_for(uri ? uri : "", load_failure_of(error));
}

gboolean OfflinePage::on_tls_failed(WebKitWebView*, gchar* uri, GTlsCertificate*,
                                    GTlsCertificateFlags errors, gpointer self) {
  const std::string address = uri ? uri : "";
  // The flags are a bit set logged as one number: unknown authority (1) with a wrong host name (2)
  // reads 3.
  log::warning("secure connection to " + address_for_log(address) + " failed: certificate errors " +
               std::to_string(static_cast<unsigned>(errors)));
  // Handled either way: the load ends here, with no exception for the certificate.
  static_cast<OfflinePage*>(self)->show_for(address, LoadFailure::kTls);
  return TRUE;
}

void OfflinePage::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto& page = *static_cast<OfflinePage*>(self);
  // Waits for the commit, not the start: a load that has just started can still fail, and the view
  // would flicker away and back.
  if (event != WEBKIT_LOAD_COMMITTED || !page.shown()) return;
  gtk_widget_hide(page.widget());
  gtk_widget_show(GTK_WIDGET(view));
  gtk_widget_grab_focus(GTK_WIDGET(view));
  page.failed_address_.clear();
}

void OfflinePage::on_network_changed(GNetworkMonitor*, gboolean available, gpointer self) {
  auto& page = *static_cast<OfflinePage*>(self);
  // The signal also reports the network going away, and arrives while a page is showing normally;
  // neither may cause a load.
  if (available && page.shown()) page.retry();
}

void OfflinePage::on_retry(GtkButton*, gpointer self) { static_cast<OfflinePage*>(self)->retry(); }

}  // namespace velmo::shell::gtk
