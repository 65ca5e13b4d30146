// Where a window's web view may go, and what the window shows while it is elsewhere. Decides
// each navigation and new-window request of the engine, records the last committed page of
// the main frame, and shows the origin bar while that page is outside the window's scope.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/bridge/log_throttle.h"
#include "shell/gtk/dialog_bar.h"
#include "shell/gtk/failed_load.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/origin_bar.h"
#include "shell/gtk/window_layout.h"
#include "shell/policy/gesture_gate.h"
#include "shell/policy/navigation_scope.h"
#include "shell/policy/shell_load.h"

namespace velmo::shell::gtk {

// The scope of every window on Linux: the service and "velmo://localhost".
WindowScope window_scope();

class WindowNavigation {
 public:
  // `home` is the window's first address, where the way back leads. The origin bar and the
  // script dialogs' bar take their slots in `layout` when they first show.
  WindowNavigation(WebKitWebView* view, WindowLayout& layout, WindowScope scope, std::string home,
                   const std::string& product_name);
  ~WindowNavigation();
  WindowNavigation(const WindowNavigation&) = delete;
  WindowNavigation& operator=(const WindowNavigation&) = delete;

  // Loads the window's first address, as the shell (not a page) asking for it.
  void load_home();
  // Loads the window's own page again, as the shell: the last committed page within the
  // window's scope, the first address when there is none (the page died, say).
  void load_own_page();
  // Loads `address` as the shell.
  void load_as_shell(const std::string& address);
  // Asked when the main frame starts a load: true (once) when the page being left holds a grant
  // that must end with it. Such a load goes on in a new web process.
  void set_grant_check(std::function<bool()> page_holds_grant) {
    page_holds_grant_ = std::move(page_holds_grant);
  }
  // The main frame's last committed address; empty before the first commit. Unlike the web
  // view's current address it does not move to a destination that is still loading.
  const std::string& committed_page() const { return committed_page_; }
  DialogBar& dialogs() { return dialogs_; }

 private:
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri,
                                 GError* error, gpointer self);
  static gboolean on_load_failed_with_tls_errors(WebKitWebView* view, gchar* uri,
                                                 GTlsCertificate* certificate,
                                                 GTlsCertificateFlags errors, gpointer self);
  static gboolean on_input(GtkWidget* view, GdkEvent* event, gpointer self);
  static void on_responsive(GObject* view, GParamSpec* property, gpointer self);

  bool decide(WebKitNavigationAction* action);  // true: the navigation may go ahead
  void open_new_window(WebKitNavigationAction* action);
  void committed();
  void leave();  // the origin bar's way back
  void restart_if_granted();
  // A refusal a page can provoke at will: throttled.
  void log_refusal(std::string line);

  GObjectPtr<WebKitWebView> view_;
  WindowScope scope_;
  std::string home_;
  OriginBar bar_;
  DialogBar dialogs_;
  FailedLoad failed_;     // the shell's page in place of a page that could not be reached
  GestureGate launches_;  // one launch of the browser or the mail program per user gesture
  LogThrottle refusals_{"refused navigations and new windows"};
  std::function<bool()> page_holds_grant_;
  std::string last_allowed_;  // the address of the last navigation decide() let go ahead
  std::string committed_page_;
  std::string own_page_;           // the last committed page within the scope
  ShellLoad shell_load_;           // what the shell asked to load, until the engine asks about it
  bool way_back_pending_ = false;  // the origin bar's way back, until a page commits
};

}  // namespace velmo::shell::gtk
