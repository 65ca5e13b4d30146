// The shell's page in place of a main-frame load of the network that failed, and its tries
// again. WebKitGTK's own error page is one line of the engine's text with no way forward; this
// one says what failed in words (shell/policy/load_failure), offers Retry, and for the window's
// own pages tries again by itself: when the desktop reports the network back, and otherwise
// at growing intervals. The page is the engine's alternate content for the failing address: it
// runs no script, and its document has no origin of the network or of the shell's local pages.
#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/policy/load_failure.h"
#include "shell/policy/navigation_scope.h"

namespace velmo::shell::gtk {

// What the engine's error says, in the shell's terms; nullopt for errors that are no failure
// of the network (a refused navigation, a download, an address the engine cannot show), which
// keep the engine's own handling.
std::optional<LoadFailure> classify_load_failure(const GError* error, bool certificate_failed,
                                                 bool network_available);
CertificateProblem certificate_problem(GTlsCertificateFlags errors);

class FailedLoad {
 public:
  // `load` loads an address as the shell (not a page) asking for it.
  FailedLoad(WebKitWebView* view, WindowScope scope, std::string product_name,
             std::function<void(const std::string&)> load);
  ~FailedLoad();
  FailedLoad(const FailedLoad&) = delete;
  FailedLoad& operator=(const FailedLoad&) = delete;

  // The engine could not verify the certificate of `uri`; its load-failed follows.
  void certificate_failed(const std::string& uri, GTlsCertificateFlags errors);
  // The main frame's load of `uri` failed: true when the shell shows its page instead of the
  // engine's.
  bool failed(const std::string& uri, const GError* error);
  // The main frame starts a load, and commits one.
  void load_started();
  void committed();

 private:
  static void on_network_changed(GNetworkMonitor* monitor, gboolean available, gpointer self);
  static gboolean on_retry_due(gpointer self);
  void retry(const char* why);

  GObjectPtr<WebKitWebView> view_;
  WindowScope scope_;
  std::string product_name_;
  std::function<void(const std::string&)> load_;
  GObjectPtr<GNetworkMonitor> monitor_;
  std::string certificate_uri_;  // the last address whose certificate failed
  GTlsCertificateFlags certificate_errors_{};
  std::string failed_uri_;  // the address the shell's page stands in for
  LoadFailure failure_ = LoadFailure::kOther;
  bool own_page_ = false;
  bool page_pending_ = false;  // the shell's page is loading
  bool page_shown_ = false;    // the shell's page is on screen
  std::size_t failures_ = 0;   // of the same address in a row
  GSourcePtr retry_due_;
};

}  // namespace velmo::shell::gtk
