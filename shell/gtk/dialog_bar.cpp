#include "shell/gtk/dialog_bar.h"

#include <string>

#include "shell/gtk/bar_access.h"
#include "shell/policy/navigation_scope.h"
#include "shell/policy/shown_text.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

constexpr gint kOkResponse = 1;
// GTK's own Cancel: the bar's Escape key (its "close" binding) answers with it, the alert's
// hidden Cancel button included, so Escape dismisses every kind of dialog.
constexpr gint kCancelResponse = GTK_RESPONSE_CANCEL;

// The address is the view's, so the top-level page is named even when a frame opened the dialog.
std::string page_origin(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return shown_origin(uri ? uri : "").text;
}

}  // namespace

DialogBar::DialogBar(WebKitWebView* view, WindowLayout& layout)
    : view_(retain(view)), layout_(layout) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(&DialogBar::on_script_dialog), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(&DialogBar::on_load_changed), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(&DialogBar::on_process_terminated),
                   this);
}

void DialogBar::build() {
  bar_ = retain(GTK_INFO_BAR(gtk_info_bar_new()));
  gtk_widget_set_name(GTK_WIDGET(bar_.get()), "dialog-bar");
  gtk_info_bar_set_message_type(bar_.get(), GTK_MESSAGE_OTHER);
  auto* content = GTK_CONTAINER(gtk_info_bar_get_content_area(bar_.get()));
  auto* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  label_ = GTK_LABEL(gtk_label_new(nullptr));
  gtk_label_set_xalign(label_, 0.0F);
  gtk_label_set_line_wrap(label_, TRUE);
  gtk_label_set_lines(label_, 8);
  gtk_label_set_ellipsize(label_, PANGO_ELLIPSIZE_END);
  entry_ = GTK_ENTRY(gtk_entry_new());
  gtk_entry_set_activates_default(entry_, TRUE);
  set_accessible_name(GTK_WIDGET(entry_), "Answer");
  stop_ = gtk_check_button_new_with_mnemonic("_Don't let this page show more dialogs");
  gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(label_), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(entry_), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), stop_, FALSE, FALSE, 0);
  gtk_widget_show(GTK_WIDGET(label_));
  gtk_widget_set_no_show_all(GTK_WIDGET(entry_), TRUE);
  gtk_widget_set_no_show_all(stop_, TRUE);
  gtk_widget_show(column);
  gtk_container_add(content, column);
  cancel_ = gtk_info_bar_add_button(bar_.get(), "_Cancel", kCancelResponse);
  gtk_widget_set_no_show_all(cancel_, TRUE);
  ok_ = gtk_info_bar_add_button(bar_.get(), "_OK", kOkResponse);
  g_signal_connect(bar_.get(), "response", G_CALLBACK(&DialogBar::on_response), this);
  name_close_button(GTK_WIDGET(bar_.get()));
  gtk_widget_set_no_show_all(GTK_WIDGET(bar_.get()), TRUE);
  layout_.place(BarSlot::kDialog, widget());
}

DialogBar::~DialogBar() {
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  if (bar_) g_signal_handlers_disconnect_by_data(bar_.get(), this);
  // The window is going: the page's dialog is only answered, no widget is touched.
  if (ScriptDialogPtr dialog = std::move(open_)) webkit_script_dialog_close(dialog.get());
}

bool DialogBar::leave() {
  // Stopped before the dialog is answered: the answer lets the page's script run on, and it could
  // ask for another dialog right away.
  streak_.stop();
  if (!open_) return false;
  finish(false);
  return true;
}

gboolean DialogBar::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto& self = *static_cast<DialogBar*>(data);
  // Leaving a page is the engine's own question, asked only after a user's gesture.
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    return FALSE;
  }
  // One at a time: the page waits on its dialog, so a second means another frame's.
  if (self.open_) return TRUE;  // dismissed at once
  // The streak gets the time of opening here and the time of closing in finish().
  switch (self.streak_.opened(DialogStreak::Clock::now())) {
    case DialogShow::kSuppressed:
      return TRUE;  // answered as dismissed when the handler returns
    case DialogShow::kPlain:
      self.show(dialog, false);
      return TRUE;
    case DialogShow::kWithStopOffer:
      self.show(dialog, true);
      return TRUE;
  }
  return TRUE;
}

void DialogBar::show(WebKitScriptDialog* dialog, bool offer_stop) {
  if (!bar_) build();
  open_ = retain(dialog);
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  const char* message = webkit_script_dialog_get_message(dialog);
  const std::string origin = page_origin(view_.get());
  // The page's words may neither reorder nor hide the shell's, nor push them out of view.
  const std::string text =
      origin + " says:\n" + shown_text(message ? message : "", kDialogMessageLimits);
  gtk_label_set_text(label_, text.c_str());
  const bool prompt = type == WEBKIT_SCRIPT_DIALOG_PROMPT;
  if (prompt) {
    const char* initial = webkit_script_dialog_prompt_get_default_text(dialog);
    gtk_entry_set_text(entry_, shown_text(initial ? initial : "", kDialogDefaultLimits).c_str());
  }
  gtk_widget_set_visible(GTK_WIDGET(entry_), prompt);
  gtk_widget_set_visible(cancel_, type != WEBKIT_SCRIPT_DIALOG_ALERT);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(stop_), FALSE);
  gtk_widget_set_visible(stop_, offer_stop);
  gtk_widget_show(widget());
  // Enter answers OK, from the entry too; Escape answers Cancel (for an alert, OK: the same).
  gtk_info_bar_set_default_response(bar_.get(), kOkResponse);
  gtk_widget_grab_focus(prompt ? GTK_WIDGET(entry_) : ok_);
  log::debug("script dialog shown" + std::string(offer_stop ? " with the offer to stop" : ""));
}

void DialogBar::finish(bool accepted) {
  ScriptDialogPtr dialog = std::move(open_);
  if (!dialog) return;
  switch (webkit_script_dialog_get_dialog_type(dialog.get())) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog.get(), accepted);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      // Cancel leaves the text unset: the page's prompt() gives null.
      if (accepted) webkit_script_dialog_prompt_set_text(dialog.get(), gtk_entry_get_text(entry_));
      break;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      break;
  }
  gtk_widget_hide(widget());
  streak_.closed(DialogStreak::Clock::now());
  webkit_script_dialog_close(dialog.get());
  if (gtk_widget_get_visible(GTK_WIDGET(view_.get()))) {
    gtk_widget_grab_focus(GTK_WIDGET(view_.get()));
  }
  if (answered_) answered_();
}

void DialogBar::on_response(GtkInfoBar*, gint response, gpointer data) {
  auto& self = *static_cast<DialogBar*>(data);
  // The tick counts whichever button was pressed, but only if the offer was shown for this dialog.
  if (gtk_widget_get_visible(self.stop_) &&
      gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(self.stop_))) {
    self.streak_.stop();
    log::info("the script dialogs of " + page_origin(self.view_.get()) +
              " are stopped until it goes");
  }
  // Every response but kOkResponse is a dismissal: confirm() gives false and prompt() null.
  self.finish(response == kOkResponse);
}

void DialogBar::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& self = *static_cast<DialogBar*>(data);
  // The waiting page has been replaced. Its dialog is finished before page_changed(), so that this
  // closing is not counted for the new page.
  if (self.open_) self.finish(false);
  self.streak_.page_changed();
}

void DialogBar::on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                      gpointer data) {
  // The page that asked died with its process: nobody waits on the dialog any more. Whether its
  // dialogs were stopped is for the next commit to reset.
  auto& self = *static_cast<DialogBar*>(data);
  if (self.open_) self.finish(false);
}

}  // namespace velmo::shell::gtk
