// Downloads of every window: saved in the user's download folder under a name that no file
// there has yet, shown in the window that started them, and announced by a notification when
// done or failed. A download never takes the window away from its page.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "shell/gtk/background_notifier.h"
#include "shell/gtk/download_bar.h"
#include "shell/gtk/gobject_ptr.h"

namespace velmo::shell::gtk {

// The XDG download folder; ~/Downloads where the user has none configured.
std::filesystem::path download_folder();

class Downloads {
 public:
  // `bar_of` finds the bar of the window that shows a web view (none once it closed).
  Downloads(std::function<DownloadBar*(WebKitWebView*)> bar_of,
            std::unique_ptr<BackgroundNotifier> notifier);
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // Takes the downloads of an engine context. Contexts and web views must not outlive this.
  void watch(WebKitWebContext* context);
  // A main-frame response the engine cannot show becomes a download instead of nothing.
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

  DownloadBar* bar_of(WebKitDownload* download) const;

  std::function<DownloadBar*(WebKitWebView*)> bar_of_;
  std::unique_ptr<BackgroundNotifier> notifier_;
  std::map<WebKitDownload*, std::unique_ptr<Transfer>> transfers_;
  std::set<std::filesystem::path> reserved_;  // chosen, not yet created by the engine
};

}  // namespace velmo::shell::gtk
