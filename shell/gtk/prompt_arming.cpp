#include "shell/gtk/prompt_arming.h"

#include "shell/policy/permission_prompt.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {

PromptArming::PromptArming(GtkInfoBar* bar, std::initializer_list<gint> responses)
    : bar_(bar), responses_(responses) {}

PromptArming::~PromptArming() { stop(); }

void PromptArming::start() {
  stop();
  // The bar is in its window by now; before the window's own handling of a key (its focus
  // widget, the page, mnemonics), so every press is seen.
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(bar_));
  if (gtk_widget_is_toplevel(toplevel)) {
    window_ = retain(toplevel);
    g_signal_connect(toplevel, "key-press-event", G_CALLBACK(&PromptArming::on_key), this);
  }
  disarm();
}

void PromptArming::stop() {
  arming_.reset();
  if (window_) g_signal_handlers_disconnect_by_data(window_.get(), this);
  window_ = nullptr;
  set_sensitive(false);
}

void PromptArming::disarm() {
  set_sensitive(false);
  arming_.reset(g_timeout_source_new(static_cast<guint>(kPromptArmDelay.count())));
  g_source_set_callback(arming_.get(), &PromptArming::on_armed, this, nullptr);
  g_source_attach(arming_.get(), nullptr);
}

void PromptArming::set_sensitive(bool sensitive) {
  armed_ = sensitive;
  for (gint response : responses_) gtk_info_bar_set_response_sensitive(bar_, response, sensitive);
}

bool PromptArming::has_focus() const {
  GtkWidget* focus = window_ ? gtk_window_get_focus(GTK_WINDOW(window_.get())) : nullptr;
  return focus != nullptr &&
         (focus == GTK_WIDGET(bar_) || gtk_widget_is_ancestor(focus, GTK_WIDGET(bar_)));
}

gboolean PromptArming::on_armed(gpointer self) {
  auto& arming = *static_cast<PromptArming*>(self);
  arming.arming_.reset();
  arming.set_sensitive(true);
  return G_SOURCE_REMOVE;
}

gboolean PromptArming::on_key(GtkWidget*, GdkEvent*, gpointer self) {
  auto& arming = *static_cast<PromptArming*>(self);
  // A focused button never turns insensitive here (that would leave the window without a
  // focus): the bar holds the focus only on its close button until it is armed.
  if (key_restarts_arm_delay(arming.armed_, arming.has_focus())) {
    if (arming.armed_) log::info("a key press while a prompt stands: its buttons wait again");
    arming.disarm();
  }
  return FALSE;  // the key goes on as it would
}

}  // namespace velmo::shell::gtk
