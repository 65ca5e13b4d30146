// A page's script dialogs (alert, confirm, prompt), shown in a bar above the page rather than
// over it, so that the rest of the window (the origin bar's way back) stays usable while a page
// opens one dialog after another. From the third in a row the bar offers to stop the page's
// dialogs (see dialog_streak.h); leaving the page through the origin bar stops them too. The
// bar is built the first time a dialog shows.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <utility>

#include "shell/gtk/webkit_ptr.h"
#include "shell/gtk/window_layout.h"
#include "shell/policy/dialog_streak.h"

namespace velmo::shell::gtk {

class DialogBar {
 public:
  // The bar goes into `layout`'s dialog slot once built.
  DialogBar(WebKitWebView* view, WindowLayout& layout);
  ~DialogBar();  // dismisses the open dialog
  DialogBar(const DialogBar&) = delete;
  DialogBar& operator=(const DialogBar&) = delete;

  // Null until the first dialog shows.
  GtkWidget* widget() const { return GTK_WIDGET(bar_.get()); }
  // The user leaves the page: the open dialog is dismissed and the page shows no more.
  // True when a dialog was open (the page was waiting on it).
  bool leave();
  // Whether a dialog stands: the page's process is then blocked on the user's answer, and
  // does not answer input (which is no hang).
  bool waiting() const { return static_cast<bool>(open_); }
  // Called after each dialog is answered (one listener).
  void set_answered_handler(std::function<void()> answered) { answered_ = std::move(answered); }

 private:
  static gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);
  static void on_response(GtkInfoBar* bar, gint response, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                    gpointer self);

  void build();
  void show(WebKitScriptDialog* dialog, bool offer_stop);
  // Answers the open dialog: `accepted` is OK (with the entry's text for a prompt).
  void finish(bool accepted);

  GObjectPtr<WebKitWebView> view_;
  WindowLayout& layout_;
  GObjectPtr<GtkInfoBar> bar_;
  GtkLabel* label_ = nullptr;    // owned by the bar
  GtkEntry* entry_ = nullptr;    // owned by the bar
  GtkWidget* stop_ = nullptr;    // the offer's check button, owned by the bar
  GtkWidget* cancel_ = nullptr;  // owned by the bar
  GtkWidget* ok_ = nullptr;      // owned by the bar
  ScriptDialogPtr open_;
  DialogStreak streak_;
  std::function<void()> answered_;
};

}  // namespace velmo::shell::gtk
