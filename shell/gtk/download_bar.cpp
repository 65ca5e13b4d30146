#include "shell/gtk/download_bar.h"

#include <cmath>

namespace velmo::shell::gtk {

DownloadBar::DownloadBar() {
  bar_ = retain(GTK_INFO_BAR(gtk_info_bar_new()));
  gtk_widget_set_name(GTK_WIDGET(bar_.get()), "download-bar");
  auto* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  label_ = GTK_LABEL(gtk_label_new(nullptr));
  gtk_label_set_ellipsize(label_, PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_xalign(label_, 0.0F);
  progress_ = GTK_PROGRESS_BAR(gtk_progress_bar_new());
  gtk_widget_set_valign(GTK_WIDGET(progress_), GTK_ALIGN_CENTER);
  gtk_widget_set_size_request(GTK_WIDGET(progress_), 200, -1);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(label_), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(progress_), FALSE, FALSE, 0);
  gtk_widget_show_all(box);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(bar_.get())), box);
  gtk_info_bar_set_show_close_button(bar_.get(), TRUE);
  g_signal_connect(bar_.get(), "response", G_CALLBACK(&DownloadBar::on_response), this);
  gtk_widget_set_no_show_all(GTK_WIDGET(bar_.get()), TRUE);
}

DownloadBar::~DownloadBar() { g_signal_handlers_disconnect_by_data(bar_.get(), this); }

void DownloadBar::progress(const std::string& name, double fraction) {
  const std::string text = "Downloading " + name;
  gtk_label_set_text(label_, text.c_str());
  gtk_info_bar_set_message_type(bar_.get(), GTK_MESSAGE_INFO);
  if (fraction < 0) {
    gtk_progress_bar_pulse(progress_);
  } else {
    gtk_progress_bar_set_fraction(progress_, std::fmin(fraction, 1.0));
  }
  gtk_widget_show(GTK_WIDGET(progress_));
  gtk_widget_show(widget());
}

void DownloadBar::done(const std::string& text, bool failed) {
  gtk_label_set_text(label_, text.c_str());
  gtk_info_bar_set_message_type(bar_.get(), failed ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO);
  gtk_widget_hide(GTK_WIDGET(progress_));
  gtk_widget_show(widget());
}

void DownloadBar::on_response(GtkInfoBar*, gint response, gpointer self) {
  if (response == GTK_RESPONSE_CLOSE) gtk_widget_hide(static_cast<DownloadBar*>(self)->widget());
}

}  // namespace velmo::shell::gtk
