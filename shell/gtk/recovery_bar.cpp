/*
 * Keeps one info bar that switches between two notices. Both public show calls meet in show(),
 * which sets the text, the message type and whether Wait is visible, then records the notice in
 * shown_. A button press comes back through GTK's "response" signal to on_response, which picks
 * the callback by response id and by shown_. The widget's visibility and shown_ have to change
 * together, since hide() trusts shown_ alone.
 */
#include "shell/gtk/recovery_bar.h"

#include <string>

#include "shell/gtk/bar_access.h"
#include "shell/policy/process_recovery.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

constexpr gint kWaitResponse = 1;
constexpr gint kReloadResponse = 2;

}  // namespace

RecoveryBar::RecoveryBar(WindowLayout& layout, std::function<void()> wait,
                         std::function<void()> reload)
    : layout_(layout), wait_(std::move(wait)), reload_(std::move(reload)) {}

void RecoveryBar::build() {
  bar_ = retain(GTK_INFO_BAR(gtk_info_bar_new()));
  gtk_widget_set_name(GTK_WIDGET(bar_.get()), "recovery-bar");
  label_ = GTK_LABEL(gtk_label_new(nullptr));
  gtk_label_set_xalign(label_, 0.0F);
  gtk_widget_show(GTK_WIDGET(label_));
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(bar_.get())), GTK_WIDGET(label_));
  wait_button_ = gtk_info_bar_add_button(bar_.get(), "_Wait", kWaitResponse);
  gtk_widget_set_no_show_all(wait_button_, TRUE);
  gtk_info_bar_add_button(bar_.get(), "_Reload", kReloadResponse);
  g_signal_connect(bar_.get(), "response", G_CALLBACK(&RecoveryBar::on_response), this);
  name_close_button(GTK_WIDGET(bar_.get()));
  // Otherwise a gtk_widget_show_all on the window would reveal an empty bar while shown_ is still
  // kNone, and hide() would then return without hiding it.
  gtk_widget_set_no_show_all(GTK_WIDGET(bar_.get()), TRUE);
  layout_.place(BarSlot::kRecovery, widget());
}

RecoveryBar::~RecoveryBar() {
  // The signal carries a bare `this`, so it is cut here in case another reference keeps the widget
  // alive longer.
  if (bar_) g_signal_handlers_disconnect_by_data(bar_.get(), this);
}

void RecoveryBar::show_not_responding(PageScope page) { show(Shown::kNotResponding, page); }

void RecoveryBar::show_stopped(PageScope page) { show(Shown::kStopped, page); }

void RecoveryBar::show(Shown what, PageScope page) {
  if (!bar_) build();
  const bool hung = what == Shown::kNotResponding;
  const std::string text(
      recovery_notice_text(hung ? RecoveryNotice::kNotResponding : RecoveryNotice::kStopped, page));
  gtk_label_set_text(label_, text.c_str());
  gtk_info_bar_set_message_type(bar_.get(), hung ? GTK_MESSAGE_WARNING : GTK_MESSAGE_ERROR);
  gtk_widget_set_visible(wait_button_, hung);
  gtk_widget_show(widget());
  shown_ = what;
  log::info(std::string("recovery bar shown: ") + text);
}

void RecoveryBar::hide() {
  // Also covers a bar never built: bar_ is null only while shown_ is kNone.
  if (shown_ == Shown::kNone) return;
  gtk_widget_hide(widget());
  shown_ = Shown::kNone;
  log::info("recovery bar hidden");
}

void RecoveryBar::on_response(GtkInfoBar*, gint response, gpointer data) {
  auto& self = *static_cast<RecoveryBar*>(data);
  // The close button is not offered; Escape answers like Wait where Wait is shown.
  if (response == kReloadResponse) {
    // Hiding comes first so that a notice the callback raises again is not wiped out afterwards.
    self.hide();
    self.reload_();
  } else if (self.shown_ == Shown::kNotResponding) {
    self.hide();
    self.wait_();
  }
}

}  // namespace velmo::shell::gtk
