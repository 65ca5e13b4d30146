#include "shell/gtk/permission_bar.h"

#include "shell/gtk/bar_access.h"
#include "shell/gtk/permission_request.h"
#include "shell/gtk/window_navigation.h"
#include "shell/policy/log_address.h"
#include "shell/policy/navigation_scope.h"
#include "shell/policy/permission_prompt.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

constexpr gint kAllowResponse = 1;
constexpr gint kBlockResponse = 2;

}  // namespace

PermissionBar::PermissionBar(WebKitWebView* view, WindowLayout& layout)
    : view_(retain(view)), layout_(layout) {
  g_signal_connect(view, "load-changed", G_CALLBACK(&PermissionBar::on_load_changed), this);
  g_signal_connect(view, "web-process-terminated",
                   G_CALLBACK(&PermissionBar::on_process_terminated), this);
  g_signal_connect(view, "motion-notify-event", G_CALLBACK(&PermissionBar::on_pointer), this);
  g_signal_connect(view, "enter-notify-event", G_CALLBACK(&PermissionBar::on_pointer), this);
}

void PermissionBar::build() {
  // The origin bar's look: an info bar over the page, here with a question.
  bar_ = retain(GTK_INFO_BAR(gtk_info_bar_new()));
  arming_.emplace(bar_.get(), std::initializer_list<gint>{kAllowResponse, kBlockResponse});
  gtk_widget_set_name(GTK_WIDGET(bar_.get()), "permission-bar");
  gtk_info_bar_set_message_type(bar_.get(), GTK_MESSAGE_QUESTION);
  label_ = GTK_LABEL(gtk_label_new(nullptr));
  gtk_label_set_ellipsize(label_, PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_xalign(label_, 0.0F);
  gtk_widget_show(GTK_WIDGET(label_));
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(bar_.get())), GTK_WIDGET(label_));
  // No mnemonics: a key pressed in the window would answer the bar wherever the focus is.
  gtk_info_bar_add_button(bar_.get(), "Block", kBlockResponse);
  gtk_info_bar_add_button(bar_.get(), "Allow", kAllowResponse);
  gtk_info_bar_set_show_close_button(bar_.get(), TRUE);
  name_close_button(widget());
  g_signal_connect(bar_.get(), "response", G_CALLBACK(&PermissionBar::on_response), this);
  gtk_widget_set_no_show_all(GTK_WIDGET(bar_.get()), TRUE);
  layout_.place(BarSlot::kPermissionAbove, widget(), label_);
}

PermissionBar::~PermissionBar() {
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  if (bar_) g_signal_handlers_disconnect_by_data(bar_.get(), this);
  deny_all();
}

bool PermissionBar::ask(WebKitPermissionRequest* request, const std::string& page_uri) {
  if (!is_asked_of_user(request)) return false;
  const auto kinds = permission_kinds(request);
  // The engine does not say which frame asked: the page on screen or one in its frames.
  pending_.push_back(
      {.request = retain(request),
       .question = permission_question(shown_origin(page_uri).text, kinds, Asker::kPageOrEmbedded),
       .ends_with_page = !grant_outlives_page(page_uri, window_scope())});
  log::info("asking the user: " + pending_.back().question);
  if (pending_.size() == 1) show_next();
  return true;
}

void PermissionBar::show_next() {
  if (pending_.empty()) {
    if (!bar_) return;
    arming_->stop();
    gtk_widget_hide(widget());
    return;
  }
  if (!bar_) build();
  gtk_label_set_text(label_, pending_.front().question.c_str());
  place();
  gtk_widget_show(widget());
  // Each question waits its second in view before its buttons take effect.
  arming_->start();
}

void PermissionBar::place() {
  int height = 0;
  gtk_widget_get_preferred_height(widget(), nullptr, &height);
  const bool below = prompt_place(pointer_y_, height) == PromptPlace::kBelow;
  // Above: right under the origin bar. Below: right under the page, above the downloads.
  layout_.place(below ? BarSlot::kPermissionBelow : BarSlot::kPermissionAbove, widget());
  log::info(std::string("the prompt stands ") + (below ? "below" : "above") +
            " the page, away from the pointer");
}

gboolean PermissionBar::on_pointer(GtkWidget*, GdkEvent* event, gpointer self) {
  double x = 0;
  double y = 0;
  if (gdk_event_get_coords(event, &x, &y)) static_cast<PermissionBar*>(self)->pointer_y_ = y;
  return FALSE;
}

void PermissionBar::deny_all() {
  for (auto& open : pending_) webkit_permission_request_deny(open.request.get());
  pending_.clear();
  if (!bar_) return;
  arming_->stop();
  gtk_widget_hide(widget());
}

void PermissionBar::on_response(GtkInfoBar*, gint response, gpointer self) {
  auto& bar = *static_cast<PermissionBar*>(self);
  if (bar.pending_.empty()) return;
  // Allow and Block only once the bar is armed; closing it (a denial) at any time.
  const bool button = response == kAllowResponse || response == kBlockResponse;
  if (button && !bar.arming_->armed()) {
    log::info("an answer to the prompt before it could be seen is ignored");
    return;
  }
  // The answer came from the bar: the keyboard goes back to the page rather than stay on a
  // button that the next question makes insensitive.
  GtkWidget* window = gtk_widget_get_toplevel(bar.widget());
  GtkWidget* focus = GTK_IS_WINDOW(window) ? gtk_window_get_focus(GTK_WINDOW(window)) : nullptr;
  if (focus && gtk_widget_is_ancestor(focus, bar.widget())) {
    gtk_widget_grab_focus(GTK_WIDGET(bar.view_.get()));
  }
  auto answered = std::move(bar.pending_.front());
  bar.pending_.pop_front();
  // Allow only on the Allow button: Block, the close button and Escape all deny.
  if (response == kAllowResponse) {
    if (answered.ends_with_page) bar.page_grant_ = true;
    webkit_permission_request_allow(answered.request.get());
  } else {
    webkit_permission_request_deny(answered.request.get());
  }
  log::info(std::string(response == kAllowResponse ? "allowed: " : "blocked: ") +
            answered.question);
  bar.show_next();
}

void PermissionBar::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // The asking page is gone once another one commits.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& bar = *static_cast<PermissionBar*>(self);
  bar.deny_all();
  bar.page_grant_ = false;
}

void PermissionBar::on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                          gpointer self) {
  // The asking page died with its process; a grant it held ended with that process.
  auto& bar = *static_cast<PermissionBar*>(self);
  bar.deny_all();
  bar.page_grant_ = false;
}

}  // namespace velmo::shell::gtk
