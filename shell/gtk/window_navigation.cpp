#include "shell/gtk/window_navigation.h"

#include "shell/gtk/gobject/gerror_text.h"
#include "shell/gtk/local_scheme.h"
#include "shell/policy/log_address.h"
#include "shell/policy/page_launch.h"
#include "support/log/log.h"
#include "support/url/url.h"

namespace velmo::shell::gtk {
namespace {

const char* request_uri(WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri ? uri : "";
}

// Starting the browser or the mail program can take tens of milliseconds (finding the handler,
// spawning it): done on a worker thread so the window never waits for it. `handler` names it
// in the log.
void launch_default_handler(std::string uri, std::string handler) {
  struct Launch {
    std::string uri;
    std::string handler;
  };
  GObjectPtr<GTask> task = adopt(g_task_new(nullptr, nullptr, nullptr, nullptr));
  g_task_set_task_data(task.get(), new Launch{std::move(uri), std::move(handler)},
                       [](gpointer data) { delete static_cast<Launch*>(data); });
  g_task_run_in_thread(task.get(), [](GTask* running, gpointer, gpointer data, GCancellable*) {
    const auto& launch = *static_cast<const Launch*>(data);
    GError* raw_error = nullptr;
    const bool launched =
        g_app_info_launch_default_for_uri(launch.uri.c_str(), nullptr, &raw_error);
    if (!launched) {
      const GErrorPtr error(raw_error);
      log::warning("cannot open " + address_for_log(launch.uri) + " in " + launch.handler + ": " +
                   gerror_text(error.get()));
    }
    g_task_return_boolean(running, launched);
  });
}

}  // namespace

WindowScope window_scope() { return shell::window_scope(kLocalOrigin); }

WindowNavigation::WindowNavigation(WebKitWebView* view, WindowLayout& layout, WindowScope scope,
                                   std::string home, const std::string& product_name)
    : view_(retain(view)),
      scope_(std::move(scope)),
      home_(std::move(home)),
      bar_(layout, product_name, [this] { leave(); }),
      dialogs_(view, layout),
      failed_(view, scope_, product_name,
              [this](const std::string& address) { load_as_shell(address); }) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(&WindowNavigation::on_decide_policy), this);
  g_signal_connect(view, "create", G_CALLBACK(&WindowNavigation::on_create), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(&WindowNavigation::on_load_changed), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(&WindowNavigation::on_load_failed), this);
  g_signal_connect(view, "notify::is-web-process-responsive",
                   G_CALLBACK(&WindowNavigation::on_responsive), this);
  g_signal_connect(view, "load-failed-with-tls-errors",
                   G_CALLBACK(&WindowNavigation::on_load_failed_with_tls_errors), this);
  // Before the page sees them: each press is one gesture the page may use once.
  g_signal_connect(view, "button-press-event", G_CALLBACK(&WindowNavigation::on_input), this);
  g_signal_connect(view, "key-press-event", G_CALLBACK(&WindowNavigation::on_input), this);
}

WindowNavigation::~WindowNavigation() {
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  if (auto count = refusals_.flush(std::nullopt)) log::warning(*count);
}

void WindowNavigation::leave() {
  // A page in a loop of dialogs would keep the way back waiting: it shows no more. One that was
  // waiting on a dialog may be spinning in such a loop, and one that does not respond (a script
  // that never ends) is spinning already; neither would let its process take the next load:
  // that process is ended, and the way back starts in a new one.
  const bool waited_on_dialog = dialogs_.leave();
  if (waited_on_dialog || !webkit_web_view_get_is_web_process_responsive(view_.get())) {
    log::info(std::string("leaving a page that ") +
              (waited_on_dialog ? "was waiting on a dialog" : "does not respond") +
              ": its web process is ended");
    webkit_web_view_terminate_web_process(view_.get());
  }
  // The engine may learn only from this load that the page hangs: then it is ended too.
  way_back_pending_ = true;
  load_home();
}

void WindowNavigation::on_responsive(GObject*, GParamSpec*, gpointer self) {
  auto& navigation = *static_cast<WindowNavigation*>(self);
  if (!navigation.way_back_pending_ ||
      webkit_web_view_get_is_web_process_responsive(navigation.view_.get())) {
    return;
  }
  log::info("the page being left does not respond: its web process is ended");
  webkit_web_view_terminate_web_process(navigation.view_.get());
  navigation.load_home();
}

void WindowNavigation::log_refusal(std::string line) {
  for (std::string& out : refusals_.note(std::move(line), LogThrottle::Clock::now())) {
    log::warning(out);
  }
}

gboolean WindowNavigation::on_input(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<WindowNavigation*>(self)->launches_.input();
  return FALSE;
}

void WindowNavigation::load_home() { load_as_shell(home_); }

void WindowNavigation::load_own_page() { load_as_shell(own_page_.empty() ? home_ : own_page_); }

void WindowNavigation::load_as_shell(const std::string& address) {
  shell_load_.expect(address);
  webkit_web_view_load_uri(view_.get(), address.c_str());
}

bool WindowNavigation::decide(WebKitNavigationAction* action) {
  const std::string uri = request_uri(action);
  const bool redirect = webkit_navigation_action_is_redirect(action);
  // The shell's own load is the first the engine asks about with that address.
  const bool by_shell = shell_load_.take(uri, redirect);
  const auto decision = decide_navigation(scope_, {.destination = uri,
                                                   .committed_page = committed_page_,
                                                   .by_shell = by_shell,
                                                   .is_redirect = redirect});
  if (decision.verdict == NavigationVerdict::kAllow) return true;
  log::debug("refused navigation to " + uri);
  if (decision.verdict == NavigationVerdict::kHandToDesktop) {
    // The page stays; the address goes to the desktop's handler of its scheme, once per gesture.
    const auto refusal =
        launch_refusal(LaunchTarget::kDesktopHandler, uri,
                       webkit_navigation_action_is_user_gesture(action), launches_);
    if (!refusal) {
      log::info("navigation to " + address_for_log(uri) +
                " handed to the desktop: " + std::string(decision.reason));
      // The parsed form: only a serialised address reaches the handler.
      launch_default_handler(url::parse(uri)->href(), "the desktop's mail program");
      return false;
    }
    log_refusal("navigation to " + address_for_log(uri) + " refused: " + std::string(*refusal));
    return false;
  }
  log_refusal("navigation to " + address_for_log(uri) +
              " refused: " + std::string(decision.reason));
  return false;
}

void WindowNavigation::open_new_window(WebKitNavigationAction* action) {
  const std::string uri = request_uri(action);
  const std::string logged = address_for_log(uri);
  log::debug("new window requested for " + uri);
  if (const auto refusal =
          launch_refusal(LaunchTarget::kBrowser, uri,
                         webkit_navigation_action_is_user_gesture(action), launches_)) {
    log_refusal("new window for " + logged + " refused: " + std::string(*refusal));
    return;
  }
  launch_default_handler(uri, "the default browser");
}

gboolean WindowNavigation::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type, gpointer self) {
  auto& navigation = *static_cast<WindowNavigation*>(self);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // the engine's own handling
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // The window never gets a second web view: the request leaves for the browser or ends here.
    navigation.open_new_window(action);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (navigation.decide(action)) {
    // At the load's start the web view still names the page it leaves.
    navigation.last_allowed_ = request_uri(action);
    return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* WindowNavigation::on_create(WebKitWebView*, WebKitNavigationAction* action,
                                       gpointer self) {
  // window.open reaches here without a new-window decision first.
  static_cast<WindowNavigation*>(self)->open_new_window(action);
  return nullptr;
}

void WindowNavigation::committed() {
  way_back_pending_ = false;
  const char* uri = webkit_web_view_get_uri(view_.get());
  committed_page_ = uri ? uri : "";
  if (page_scope(scope_, committed_page_) == PageScope::kInScope) {
    own_page_ = committed_page_;
    bar_.hide();
    return;
  }
  GTlsCertificate* certificate = nullptr;
  GTlsCertificateFlags errors{};
  const bool verified = webkit_web_view_get_tls_info(view_.get(), &certificate, &errors) &&
                        certificate != nullptr && errors == 0;
  const ShownOrigin origin = shown_origin(committed_page_);
  bar_.show(origin, origin.secure_scheme && verified);
}

void WindowNavigation::restart_if_granted() {
  if (!page_holds_grant_ || !page_holds_grant_()) return;
  // The engine keeps a grant for as long as the web process lives: the page's grant ends with
  // it, and the main frame's load, already allowed, starts again in a new process.
  const std::string destination = last_allowed_;
  if (destination.empty()) return;
  log::info("leaving a page that holds a grant: its web process is ended");
  webkit_web_view_terminate_web_process(view_.get());
  webkit_web_view_load_uri(view_.get(), destination.c_str());
}

void WindowNavigation::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  // Only the main frame's loads are reported here.
  auto& navigation = *static_cast<WindowNavigation*>(self);
  if (event == WEBKIT_LOAD_STARTED) {
    navigation.failed_.load_started();
    navigation.restart_if_granted();
  }
  if (event == WEBKIT_LOAD_COMMITTED) {
    navigation.failed_.committed();
    navigation.committed();
  }
  if (event == WEBKIT_LOAD_FINISHED) {
    const char* uri = webkit_web_view_get_uri(view);
    log::debug(std::string("load finished: ") + (uri ? uri : ""));
  }
}

gboolean WindowNavigation::on_load_failed_with_tls_errors(WebKitWebView*, gchar* uri,
                                                          GTlsCertificate*,
                                                          GTlsCertificateFlags errors,
                                                          gpointer self) {
  // Never an exception for the certificate: load-failed follows, and the shell's page there
  // says why and offers no way past.
  static_cast<WindowNavigation*>(self)->failed_.certificate_failed(uri ? uri : "", errors);
  return FALSE;
}

gboolean WindowNavigation::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri,
                                          GError* error, gpointer self) {
  // Sign-in redirects carry one-time codes in the query: the full address only at debug level.
  const std::string address = uri ? uri : "";
  const std::string line = "load of " + address_for_log(address) + " failed: " + gerror_text(error);
  // A load the user or a refusal interrupted is routine; one that failed is worth seeing.
  const bool interrupted =
      error && (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
                g_error_matches(error, WEBKIT_POLICY_ERROR,
                                WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE));
  if (interrupted) {
    log::info(line);
  } else {
    log::warning(line);
  }
  log::debug("failed load: " + address);
  // A failure of the network gets the shell's page; anything else the engine's own handling.
  if (!interrupted && static_cast<WindowNavigation*>(self)->failed_.failed(address, error)) {
    return TRUE;
  }
  return FALSE;
}

}  // namespace velmo::shell::gtk
