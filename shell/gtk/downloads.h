// Downloads of every window: saved in the user's download folder under a name that no file
// there has yet, shown in the window that started them, and announced by a notification when
// done or failed. A download never takes the window away from its page. A page outside the
// window's scope downloads only after a click or key press of the user, and is asked about
// before each further file (download_gate.h); the notifications are the shell's download
// notices (shell/download_notices.h).
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "notify/notification_request.h"
#include "shell/bridge/log_throttle.h"
#include "shell/download_notices.h"
#include "shell/gtk/download_bar.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/policy/gesture_gate.h"
#include "shell/policy/navigation_scope.h"
#include "support/handle/lease.h"

namespace velmo::shell::gtk {

// The XDG download folder; ~/Downloads where the user has none configured.
std::filesystem::path download_folder();

class Downloads {
 public:
  struct Window {
    // The bar of the window that shows a web view (none once it closed).
    std::function<DownloadBar*(WebKitWebView*)> bar_of;
    // The last committed address of a web view's page.
    std::function<std::string(WebKitWebView*)> page_of;
    WindowScope scope;
  };
  // `notices` tell the user how each download ended.
  Downloads(Window window, std::shared_ptr<DownloadNotices> notices);
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // Takes the downloads of an engine context. Contexts and web views must not outlive this.
  void watch(WebKitWebContext* context);
  // A main-frame response the engine cannot show becomes a download instead of nothing; the
  // user's key and button presses in the view are the gestures its downloads need.
  void watch(WebKitWebView* view);

 private:
  struct Transfer {
    Downloads* owner = nullptr;
    GObjectPtr<WebKitDownload> download;
    std::string name;  // as saved
    std::filesystem::path path;
    bool failed = false;
  };

  static void on_started(WebKitWebContext* context, WebKitDownload* download, gpointer self);
  static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested,
                                        gpointer transfer);
  static void on_progress(GObject* download, GParamSpec* property, gpointer transfer);
  static void on_failed(WebKitDownload* download, GError* error, gpointer transfer);
  static void on_finished(WebKitDownload* download, gpointer transfer);
  static gboolean on_response_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
  static gboolean on_input(GtkWidget* view, GdkEvent* event, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                    gpointer self);
  static void on_view_destroyed(GtkWidget* view, gpointer self);

  DownloadBar* bar_of(WebKitDownload* download) const;
  DownloadBar* bar_of_view(WebKitWebView* view) const;
  // Whether a download that started may go on (download_gate.h); may ask the user first.
  bool admit(WebKitDownload* download);
  void refuse(const std::string& page, const std::string& why);

  // What the shell knows of one web view's page for its downloads.
  struct Page {
    GestureGate gestures;
    std::size_t started = 0;  // since its page committed
    bool asking = false;
  };

  Window window_;
  std::shared_ptr<DownloadNotices> notices_;
  std::map<WebKitWebView*, Page> pages_;
  std::multiset<std::string> approved_;  // addresses the user said to save, not yet started
  LogThrottle refusals_{"refused downloads"};
  std::map<WebKitDownload*, std::unique_ptr<Transfer>> transfers_;
  std::set<std::filesystem::path> reserved_;  // chosen, not yet created by the engine
  // What a window's question holds: the window's bar may answer after this has gone.
  handle::Lease<Downloads> lease_{*this};
};

}  // namespace velmo::shell::gtk
