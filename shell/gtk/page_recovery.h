// Brings a window's page back when the engine's web process behind it dies or hangs: follows
// the engine's reports (web-process-terminated, is-web-process-responsive) through the shared
// recovery rules (process_recovery.h), logs each failure once, and shows the recovery bar.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/gtk/dialog_bar.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/recovery_bar.h"
#include "shell/gtk/window_layout.h"
#include "shell/policy/process_recovery.h"

namespace velmo::shell::gtk {

class PageRecovery {
 public:
  struct Page {
    // The main frame's last committed address, for the log.
    std::function<std::string()> committed;
    // Loads the window's own page again (its last committed page in scope, else the first).
    std::function<void()> load_own_page;
    // The page's script dialogs: while one waits for the user, the page's process waits with
    // it and takes no input, which the engine reports as a hang.
    DialogBar* dialogs = nullptr;
  };
  // Its bar takes its slot in `layout`, right above the page, when it first shows.
  PageRecovery(WebKitWebView* view, WindowLayout& layout, Page page);
  // Ends the web process of a page that does not respond.
  ~PageRecovery();
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;

 private:
  static void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                            gpointer self);
  static void on_responsive(GObject* view, GParamSpec* property, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_wait_over(gpointer self);
  static gboolean on_held_back_check(gpointer self);

  void report(ProcessFailure failure);
  void dialog_answered();
  void act(Recovery recovery);
  void wait();
  void user_reload();

  GObjectPtr<WebKitWebView> view_;
  Page page_;
  ProcessRecovery recovery_;
  RecoveryBar bar_;
  GSourcePtr waiting_;
  bool held_back_ = false;  // a hang reported while a dialog waited, not yet acted on
  GSourcePtr held_back_check_;
};

}  // namespace velmo::shell::gtk
