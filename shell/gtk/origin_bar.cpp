/*
 * Shows the current host and whether its connection is secure in an info bar, with a button that
 * leads back. The widget is made and placed in the layout at the first show(); later calls only
 * relabel, show or hide it. GTK reports the button press to on_response(), which calls go_back_.
 */
#include "shell/gtk/origin_bar.h"

#include "shell/gtk/bar_access.h"
#include "shell/gtk/registrable_domain.h"
#include "shell/policy/host_elision.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

// Positive, because GTK's predefined response ids are negative.
constexpr gint kBackResponse = 1;

}  // namespace

OriginBar::OriginBar(WindowLayout& layout, std::string product_name, std::function<void()> go_back)
    : layout_(layout), product_name_(std::move(product_name)), go_back_(std::move(go_back)) {}

void OriginBar::build() {
  // Our own reference: the bar outlives its removal from the window while we still hold it.
  bar_ = retain(GTK_INFO_BAR(gtk_info_bar_new()));
  gtk_widget_set_name(GTK_WIDGET(bar_.get()), "origin-bar");
  // Where the bar is too narrow even so, the host loses its start, never its end.
  host_ = GTK_LABEL(gtk_label_new(nullptr));
  gtk_label_set_ellipsize(host_, PANGO_ELLIPSIZE_START);
  gtk_label_set_xalign(host_, 0.0F);
  status_ = GTK_LABEL(gtk_label_new(nullptr));
  gtk_label_set_ellipsize(status_, PANGO_ELLIPSIZE_END);
  gtk_label_set_xalign(status_, 0.0F);
  auto* line = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_box_pack_start(GTK_BOX(line), GTK_WIDGET(host_), FALSE, TRUE, 0);
  // Only the status expands, so spare width goes to it and the host takes no more than its text
  // needs.
  gtk_box_pack_start(GTK_BOX(line), GTK_WIDGET(status_), TRUE, TRUE, 0);
  gtk_widget_show_all(line);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(bar_.get())), line);
  const std::string back = "_Back to " + product_name_;
  gtk_info_bar_add_button(bar_.get(), back.c_str(), kBackResponse);
  g_signal_connect(bar_.get(), "response", G_CALLBACK(&OriginBar::on_response), this);
  name_close_button(GTK_WIDGET(bar_.get()));
  // Keeps a gtk_widget_show_all() on the window from revealing the bar. Such a call then skips the
  // bar's children too, so the line was shown on its own above.
  gtk_widget_set_no_show_all(GTK_WIDGET(bar_.get()), TRUE);
  layout_.place(BarSlot::kOrigin, widget());
}

OriginBar::~OriginBar() {
  // The widget may outlive this object, and its response handler carries a pointer to it. Without
  // a show() there is no bar to disconnect.
  if (bar_) g_signal_handlers_disconnect_by_data(bar_.get(), this);
}

void OriginBar::show(const ShownOrigin& origin, bool secure) {
  if (!bar_) build();
  const std::string host = shown_host(origin.text, registrable_domain(host_name(origin.text)));
  const char* status = secure ? " \u2014 secure connection" : " \u2014 not secure";
  gtk_label_set_text(host_, host.c_str());
  gtk_label_set_text(status_, status);
  log::info("origin bar shown: " + host + status);
  gtk_info_bar_set_message_type(bar_.get(), secure ? GTK_MESSAGE_INFO : GTK_MESSAGE_WARNING);
  gtk_widget_show(GTK_WIDGET(bar_.get()));
}

void OriginBar::hide() {
  if (bar_) gtk_widget_hide(widget());
}

void OriginBar::on_response(GtkInfoBar*, gint response, gpointer self) {
  // Any other response is ignored here.
  if (response == kBackResponse) static_cast<OriginBar*>(self)->go_back_();
}

}  // namespace velmo::shell::gtk
