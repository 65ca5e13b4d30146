/*
 * Runs one browser window over the DevTools protocol from a GTK main loop. The bridge and the page
 * scripts are assembled first, then the browser is started. Its page and the definition's window
 * can arrive in either order, and whichever is second joins the two in adopt_page. The page is
 * then prepared, its window sized, and the first address loaded once the permission grants are
 * answered too. Replies look their window up again by target id, since it may have closed
 * meanwhile. A broken run leaves its reason in failure_, which run_event_loop returns after
 * shutting down.
 */
#include "shell/chromium/chromium_shell.h"

#include <gtk/gtk.h>

#include <array>
#include <chrono>
#include <cstdlib>

#include "definition/app_folders.h"
#include "definition/service.h"
#include "definition/webview_attributes.h"
#include "shell/bridge/document_scripts.h"
#include "shell/chromium/devtools_methods.h"
#include "shell/chromium/menu_presenter.h"
#include "shell/chromium/page_recovery.h"
#include "shell/chromium/permission_grants.h"
#include "shell/chromium/profile_folder.h"
#include "shell/chromium/window_backend.h"
#include "shell/executable_path.h"
#include "shell/gtk/display.h"
#include "shell/gtk/image_decoder.h"
#include "shell/gtk/log_sink.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/user_folders.h"
#include "shell/gtk/xdg_folders.h"
#include "shell/policy/page_settings.h"
#include "shell/run_backend.h"
#include "support/log/log.h"

namespace velmo::shell::chromium {

// One browser window showing one page target, which start-up tasks reach as a WebViewHandle.
struct OpenWindow final : ChromiumWindowBackend, WebViewHandle {
  explicit OpenWindow(DevToolsSession& devtools) : ChromiumWindowBackend(devtools) {}
  // The browser asks nobody: its permission settings are made once for the whole run
  // (granted for the service, denied elsewhere) before the first page is shown.
  void set_permission_handler(PermissionHandler) override {}

  std::string label;
  std::string home;  // the first page, loaded again when the page is recovered
  PixelSize client;  // the definition's client area, logical pixels
  std::unique_ptr<PageRecovery> recovery;
  bool prepared = false;  // the page's scripts and binding are in place
  // Also set when the browser cannot name the page's window, so that a failed sizing does not hold
  // the first page back.
  bool sized = false;
  bool shown = false;  // the first page was asked for
  bool gone = false;   // the browser reported the page's target closed
};

namespace {

constexpr int kExitSuccess = 0;
// How long the browser may take to write its profile and end once the window closed.
constexpr std::chrono::seconds kBrowserCloseLimit{5};
// What the browser is started with: a window of its own without tabs or address bar, on an
// empty page that gets the bridge's scripts before it is sent to the definition's page.
constexpr const char* kFirstPage = "--app=about:blank";

constexpr std::array kServiceGrants{PermissionKind::kMicrophone, PermissionKind::kCamera,
                                    PermissionKind::kNotifications};

// A missing key and a value of another type both give an empty text, which the window lookups
// treat as no match.
std::string text_of(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A missing or non-numeric value gives 0, and a fraction is cut off: 800.7 becomes 800.
std::int64_t number_of(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_number() ? found->get<std::int64_t>() : 0;
}

// The label of the window whose page calls come from: the first window the definition opens.
CallLabels first_window_labels(const LaunchContext& context) {
  // Windows the definition does not create at start are skipped; if none is left, the main
  // window's label stands in for both names.
  for (const auto& window : context.app_definition.app.windows) {
    if (window.create) return CallLabels{.window = window.label, .webview = window.label};
  }
  return CallLabels{.window = std::string(definition::kMainWindowLabel),
                    .webview = std::string(definition::kMainWindowLabel)};
}

// The value Runtime.evaluate returned by value; null when there is none.
nlohmann::json viewport_of(const CommandResult& evaluated) {
  if (!evaluated) return nullptr;
  // The reply nests the value, as in {"result": {"type": "object", "value": [1184, 761, 1]}}. Each
  // level is checked, because a script that throws or returns undefined gives no value.
  const auto result = evaluated->find("result");
  if (result == evaluated->end() || !result->is_object()) return nullptr;
  const auto value = result->find("value");
  return value == result->end() ? nullptr : *value;
}

// For commands the run can do without: the refusal is logged and nothing is passed back to the
// caller.
void log_refusal(const std::string& what, const CommandResult& result) {
  if (!result) log::warning(what + ": " + result.error().message);
}

}  // namespace

ChromiumShell::ChromiumShell(AssemblySettings settings, LaunchContext context)
    : settings_(std::move(settings)), context_(std::move(context)) {}

// The assembly is closed first and the windows are forgotten next. Both happen in the body, while
// browser_ and the other members still exist, because each window was constructed with a reference
// to the browser's DevTools session.
ChromiumShell::~ChromiumShell() {
  assembly_.close();
  forget_windows();
}

std::expected<void, std::string> ChromiumShell::build() {
  gtk::bind_main_thread();
  gtk::install_log_sink();
  g_set_prgname(context_.app_definition.identifier.c_str());
  g_set_application_name(context_.product_info.name.c_str());
  // The display's monitors and pointer are read through GDK; the browser opens its own
  // connection to the same display.
  if (!gtk_init_check(nullptr, nullptr)) {
    // gtk_init_check returns false without a display, where gtk_init would end the process, so the
    // caller gets an error it can report.
    return std::unexpected("cannot open a display (is DISPLAY or WAYLAND_DISPLAY set?)");
  }
  // Has to come before the browser starts: the plugins' scripts go into page_scripts_, and the
  // page transport made in start_browser needs the assembly's bridge.
  auto plugin_scripts =
      assembly_.build({.context = context_,
                       .invocation_key = settings_.invocation_key,
                       .local_origins = local_origin_rules(
                           context_.app_definition.build,
                           access::LocalOriginRules::localhost_form("https", "velmo")),
                       .plugins = make_plugins(settings_.plugins),
                       .executable_path = running_executable_path().value_or(""),
                       .present = [this](const std::string& webview, const std::string& token) {
                         present_window(webview, token);
                       }});
  if (!plugin_scripts) return std::unexpected(plugin_scripts.error());
  page_scripts_ = transport_page_scripts(document_scripts(
      document_script_settings(settings_.invocation_key, context_.app_definition.app.security),
      bridge_transport_script(), *plugin_scripts));
  return start_browser();
}

std::expected<void, std::string> ChromiumShell::start_browser() {
  const auto app_folder =
      definition::app_folder(definition::FolderKind::LocalData, context_.app_definition.identifier,
                             gtk::xdg_base_folders());
  if (!app_folder) return std::unexpected(app_folder.error());
  // A variable that is set but empty still counts as an override: the empty path is no executable
  // file, so the start fails instead of falling back to PATH.
  const char* override_path = std::getenv(kChromiumOverride);
  auto executable =
      locate_chromium(override_path ? std::optional<std::string>(override_path) : std::nullopt);
  if (!executable) return std::unexpected(executable.error());
  auto started = BrowserProcess::start({.executable = *executable,
                                        .profile = chromium_profile_folder(*app_folder),
                                        .pages = {kFirstPage}});
  if (!started) return std::unexpected("starting the browser: " + started.error());
  // Stored before any handler is registered, because the handlers below reach the browser through
  // this member.
  browser_ = std::move(*started);
  log::info("the browser runs as process " + browser_->identifier());
  // The end of the process and the end of the pipe both lead to browser_ended. During a run either
  // may come first; if it stops the run, the other finds running_ false and does nothing.
  browser_->on_exit(
      [this](const BrowserExit& exit) { browser_ended("the browser " + exit.text()); });
  browser_->devtools().on_closed([this](const std::string& reason) {
    browser_ended("the connection to the browser ended: " + reason);
  });
  transport_ = std::make_unique<PageTransport>(browser_->devtools(), assembly_.bridge(),
                                               first_window_labels(context_));
  follow_targets();
  // The answer may come before or after a window is ready, so it sets the flag and then tries each
  // window. A refused grant sets the flag as well: the page is then loaded without the permission
  // instead of never.
  grant_service_permissions(
      browser_->devtools(), "https://" + std::string(definition::service_host()), kServiceGrants,
      [this](std::expected<void, std::string> granted) {
        if (!granted) log::warning("the service's grants: " + granted.error());
        grants_done_ = true;
        for_each_window([this](const std::string&, OpenWindow& w) { show_first_page(w); });
      });
  return {};
}

void ChromiumShell::follow_targets() {
  // This variable hides the namespace of the same name only for plain uses; before `::` the
  // compiler looks past variables, so devtools::kTarget... still names the constants.
  auto& devtools = browser_->devtools();
  // The subscriptions come before the two commands at the end, because those commands set off the
  // events and an early one would otherwise be missed.
  subscriptions_.push_back(devtools.on_event(std::string(devtools::kTargetAttachedToTarget),
                                             [this](const IncomingEvent& e) { attached(e); }));
  subscriptions_.push_back(devtools.on_event(
      std::string(devtools::kTargetTargetDestroyed), [this](const IncomingEvent& event) {
        OpenWindow* window = window_of_target(text_of(event.params, "targetId"));
        if (!window || window->gone) return;
        // Marked at once, so that the browser's end that follows is not taken for a failure;
        // freed outside the protocol's event.
        window->gone = true;
        window_closed_ = true;
        // The label is copied into the task, since the window may no longer exist when the task
        // runs.
        post_to_main_thread([this, label = window->label] { window_destroyed(label); });
      }));
  subscriptions_.push_back(devtools.on_event(
      std::string(devtools::kTargetTargetCrashed), [this](const IncomingEvent& event) {
        OpenWindow* window = window_of_target(text_of(event.params, "targetId"));
        if (!window) return;
        // The page is reported as left before recovery hears of the crash, because recovery may
        // load the page again and the new document must not lose what it has just opened.
        assembly_.page_left(window->label);
        window->recovery->crashed(text_of(event.params, "status"));
      }));
  subscriptions_.push_back(devtools.on_event(
      std::string(devtools::kTargetTargetInfoChanged), [this](const IncomingEvent& event) {
        // value() returns a copy, or an empty object when the key is missing; the const reference
        // keeps that temporary alive to the end of the handler.
        const auto& info = event.params.value("targetInfo", nlohmann::json::object());
        if (OpenWindow* window = window_of_target(text_of(info, "targetId"))) {
          window->reported().title = text_of(info, "title");
        }
      }));
  subscriptions_.push_back(devtools.on_event(
      std::string(devtools::kPageFrameNavigated), [this](const IncomingEvent& event) {
        // Page events carry the session of their page and no target id, hence the lookup by
        // session.
        OpenWindow* window = window_of_session(event.session_id);
        const auto& frame = event.params.value("frame", nlohmann::json::object());
        // The main frame committed another document: its channels and listeners went with it.
        if (window && !frame.contains("parentId")) assembly_.page_left(window->label);
      }));
  devtools.send(devtools::kTargetSetDiscoverTargets, {{"discover", true}},
                [](CommandResult r) { log_refusal("following the browser's targets", r); });
  // New targets are held before their first script until told to run, which leaves time to install
  // the bridge. With `flatten` every session shares the one pipe and is told apart by its session
  // id.
  devtools.send(devtools::kTargetSetAutoAttach,
                {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}},
                [](CommandResult r) { log_refusal("attaching to the browser's pages", r); });
}

// Sorts each new target: a frame is prepared, a page is joined to a window or kept as the spare
// one, and anything else is simply let run.
void ChromiumShell::attached(const IncomingEvent& event) {
  const std::string session = text_of(event.params, "sessionId");
  const auto& info = event.params.value("targetInfo", nlohmann::json::object());
  const std::string type = text_of(info, "type");
  const std::string target = text_of(info, "targetId");
  auto& devtools = browser_->devtools();
  if (type == "iframe") {
    // A frame of another site in a process of its own: the same scripts before it runs.
    prepare_page(devtools, session, page_scripts_, [](std::expected<void, std::string> prepared) {
      if (!prepared) log::warning("preparing a frame: " + prepared.error());
    });
    return;
  }
  // An empty session id means the browser itself reported the page, not a session attached to some
  // page.
  if (type == "page" && event.session_id.empty()) {
    // An empty target_id marks a window that still waits for its page; the first such window gets
    // it.
    OpenWindow* waiting = nullptr;
    for_each_window([&](const std::string&, OpenWindow& window) {
      if (window.target_id.empty() && !waiting) waiting = &window;
    });
    if (waiting) return adopt_page(*waiting, target, session);
    // The browser's first page can attach before the start-up task has created the window. It is
    // kept, still unprepared, until create_window takes it; this happens for one page only, and
    // only while there is no window.
    if (!spare_page_ && window_labels().empty()) {
      spare_page_.emplace(target, session);
      return;
    }
    // A page the browser opened by itself (a new window of a page): new windows are not
    // built on this backend yet, so it runs without the bridge, which it cannot reach.
    log::info("a page opened a window of its own; it has no bridge");
  }
  // Reached by targets that were neither prepared nor kept. Without this command a target held at
  // its start, such as a worker, would stay stopped for good.
  devtools.send(
      devtools::kRuntimeRunIfWaitingForDebugger, nlohmann::json::object(),
      [](CommandResult r) { log_refusal("letting a target run", r); }, session);
}

void ChromiumShell::adopt_page(OpenWindow& window, const std::string& target,
                               const std::string& session) {
  // Both ids are set before the page is prepared: the callback finds the window by its target, and
  // page events find it by its session.
  window.target_id = target;
  window.session = session;
  prepare_page(browser_->devtools(), session, page_scripts_,
               [this, target](std::expected<void, std::string> prepared) {
                 OpenWindow* found = window_of_target(target);
                 if (!found) return;
                 if (!prepared) {
                   // Without its scripts the page would have no bridge: the run cannot go on.
                   failure_ = "preparing the window's page: " + prepared.error();
                   quit_event_loop();
                   return;
                 }
                 found->prepared = true;
                 size_window(*found);
               });
}

// Three commands in a chain: find the browser's window, measure the page's viewport, set the outer
// size. For a client area of 1000x700, an outer size of 1200x800 and a viewport of 1184x761, the
// frame takes 16x39, so the window is set to 1016x739. The callbacks carry the target id and not
// the window, which may be gone by the next reply.
void ChromiumShell::size_window(OpenWindow& window) {
  auto& devtools = browser_->devtools();
  const std::string target = window.target_id;
  devtools.send(
      devtools::experimental::kBrowserGetWindowForTarget, {{"targetId", target}},
      [this, target](CommandResult found) {
        OpenWindow* window = window_of_target(target);
        if (!window) return;
        if (!found) {
          log::warning("finding the page's window: " + found.error().message);
          // Counted as sized although nothing was changed: show_first_page waits for this flag,
          // and the window would otherwise stay on its empty page.
          window->sized = true;
          return show_first_page(*window);
        }
        const auto bounds = (*found).value("bounds", nlohmann::json::object());
        window->reported().window_id = number_of(*found, "windowId");
        // Copied out as plain numbers because the later callbacks run after this reply is gone.
        const PixelSize outer{number_of(bounds, "width"), number_of(bounds, "height")};
        const PixelPoint at{number_of(bounds, "left"), number_of(bounds, "top")};
        // The browser sets the window's outer size; the page's viewport tells what its frame
        // and caption take, so the outer size is the client area's plus that.
        browser_->devtools().send(
            devtools::kRuntimeEvaluate,
            {{"expression", "[innerWidth, innerHeight, devicePixelRatio]"},
             {"returnByValue", true}},
            [this, target, outer, at](CommandResult measured) {
              OpenWindow* window = window_of_target(target);
              if (!window) return;
              // If the measurement fails, these stay 0, so the client size is used as the outer
              // size and the scale keeps its earlier value.
              std::int64_t frame_width = 0;
              std::int64_t frame_height = 0;
              if (const nlohmann::json value = viewport_of(measured); !value.is_null()) {
                // A viewport of 0 is not used. With an outer width of 1200 the whole 1200 would
                // pass for frame, and a client width of 1000 would end up as 2200.
                if (value.is_array() && value.size() == 3 && value[0].is_number() &&
                    value[1].is_number() && value[0].get<double>() > 0 &&
                    value[1].get<double>() > 0) {
                  frame_width = outer.width - value[0].get<std::int64_t>();
                  frame_height = outer.height - value[1].get<std::int64_t>();
                  window->reported().scale = value[2].is_number() ? value[2].get<double>() : 1;
                }
              }
              // A viewport larger than the outer size gives a negative frame, which counts as 0:
              // an outer width of 1200 with a viewport of 1210 adds nothing, where -10 would make
              // the client area too small.
              const PixelSize want{window->client.width + std::max<std::int64_t>(frame_width, 0),
                                   window->client.height + std::max<std::int64_t>(frame_height, 0)};
              // window_id was filled in by the first reply of this chain, so it can be
              // dereferenced here.
              browser_->devtools().send(
                  devtools::experimental::kBrowserSetWindowBounds,
                  {{"windowId", *window->reported().window_id},
                   {"bounds",
                    {{"width", want.width}, {"height", want.height}, {"windowState", "normal"}}}},
                  [this, target, want, at](CommandResult set) {
                    OpenWindow* window = window_of_target(target);
                    if (!window) return;
                    log_refusal("sizing the window", set);
                    const double scale = window->reported().scale;
                    // The browser's numbers are in logical pixels and are stored multiplied by the
                    // scale. At a scale of 1.5 a left edge of 100 becomes 150 and a width of 1016
                    // becomes 1524; fractions are cut off. The position is the one read before the
                    // sizing.
                    window->reported().outer =
                        PixelRect{.position = {static_cast<std::int64_t>(at.x * scale),
                                               static_cast<std::int64_t>(at.y * scale)},
                                  .size = {static_cast<std::int64_t>(want.width * scale),
                                           static_cast<std::int64_t>(want.height * scale)}};
                    window->reported().inner =
                        PixelSize{static_cast<std::int64_t>(window->client.width * scale),
                                  static_cast<std::int64_t>(window->client.height * scale)};
                    window->sized = true;
                    show_first_page(*window);
                  });
            },
            window->session);
      });
}

// Called whenever one of the awaited steps is done, and only the call that finds all of them
// complete goes on. Sizing follows preparation, but the grants are answered independently and may
// be first or last. The shown flag keeps a later call from loading the page a second time.
void ChromiumShell::show_first_page(OpenWindow& window) {
  if (!window.prepared || !window.sized || !grants_done_ || window.shown) return;
  window.shown = true;
  browser_->devtools().send(
      devtools::kPageNavigate, {{"url", window.home}},
      [](CommandResult r) { log_refusal("loading the first page", r); }, window.session);
}

OpenWindow* ChromiumShell::window_of_target(const std::string& target) {
  OpenWindow* found = nullptr;
  for_each_window([&](const std::string&, OpenWindow& window) {
    // An empty id must not match: a window still waiting for its page has an empty target_id and
    // would be taken for the target of an event that names none.
    if (!target.empty() && window.target_id == target) found = &window;
  });
  return found;
}

OpenWindow* ChromiumShell::window_of_session(const std::string& session) {
  OpenWindow* found = nullptr;
  for_each_window([&](const std::string&, OpenWindow& window) {
    // Events of the browser itself have an empty session, as does a window without a page, so the
    // empty text is ruled out here too.
    if (!session.empty() && window.session == session) found = &window;
  });
  return found;
}

void ChromiumShell::browser_ended(const std::string& why) {
  // The browser's end is expected once running_ is false: shut_down asks for it only after the
  // loop has returned.
  if (!running_) return;
  // With no windows left this stays true, which is the case once window_destroyed has removed the
  // last one. window_closed_ is therefore needed as well: without it, a browser that ends before
  // any window was opened would pass for an orderly close.
  bool all_gone = true;
  for_each_window([&](const std::string&, OpenWindow& window) { all_gone &= window.gone; });
  // The user closed the window, and the browser ends with its last one: the run ends with it.
  if (window_closed_ && all_gone) return;
  log::error(why);
  failure_ = why;
  quit_event_loop();
}

std::expected<std::unique_ptr<OpenWindow>, std::string> ChromiumShell::create_window(
    const definition::WindowDefinition& definition) {
  // The page transport names every call with one window's labels.
  if (!window_labels().empty()) {
    return std::unexpected("window '" + definition.label +
                           "': this backend shows one window per run so far");
  }
  auto attributes = definition::webview_attributes(definition, kLocalOrigin);
  if (!attributes) return std::unexpected(attributes.error());
  auto window = std::make_unique<OpenWindow>(browser_->devtools());
  window->label = definition.label;
  window->home = attributes->first_address.href();
  window->client = PixelSize{static_cast<std::int64_t>(definition.width),
                             static_cast<std::int64_t>(definition.height)};
  // The definition's title stands until the browser reports one for the page, which then replaces
  // it.
  window->reported().title = definition.title;
  // The closures own copies of the address and the label and do not point at the window. A reload
  // asked for after the window has gone finds nothing under the label and is dropped.
  window->recovery = std::make_unique<PageRecovery>(PageRecovery::Page{
      .committed = [home = window->home] { return home; },
      .load_own_page =
          [this, label = definition.label] {
            if (OpenWindow* open = find(label)) {
              browser_->devtools().send(
                  devtools::kPageNavigate, {{"url", open->home}},
                  [](CommandResult r) { log_refusal("reloading", r); }, open->session);
            }
          },
      // No bar exists yet on this backend: the stopped page stays as the browser shows it.
      .show = [](Recovery) { log::warning("the page keeps crashing; it is left stopped"); }});
  if (spare_page_) {
    // The exchange empties spare_page_, so the page is adopted only once. The window is not
    // registered yet at this point: the callback of adopt_page can find it only after the caller
    // has taken it over.
    const auto [target, session] = *std::exchange(spare_page_, std::nullopt);
    adopt_page(*window, target, session);
  }
  return window;
}

void ChromiumShell::window_opened(const std::string& label, OpenWindow&) {
  assembly_.window_opened(label);
}

void ChromiumShell::window_closing(const std::string& label, OpenWindow&) {
  assembly_.window_closed(label);
}

void ChromiumShell::quit_event_loop() {
  // gtk_main_quit may be called only while a loop runs. Clearing the flag makes a second request
  // harmless and tells browser_ended that the run is already over.
  if (running_) gtk_main_quit();
  running_ = false;
}

void ChromiumShell::bring_to_front(OpenWindow& window, const std::string&) {
  // The desktop's activation token cannot be handed to the browser's window.
  if (window.target_id.empty()) return;
  browser_->devtools().send(devtools::kTargetActivateTarget, {{"targetId", window.target_id}},
                            [](CommandResult r) { log_refusal("bringing the window up", r); });
}

std::expected<int, std::string> ChromiumShell::run_event_loop() {
  // The windows are opened from inside the loop, so that a failing start can leave by the same
  // path as a later failure: store the reason, then quit the loop. Returning G_SOURCE_REMOVE makes
  // it run once.
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        auto& self = *static_cast<ChromiumShell*>(data);
        if (auto started =
                self.start(self.context_.app_definition.app.windows, self.settings_.startup_hook);
            !started) {
          self.failure_ = started.error();
          self.quit_event_loop();
        }
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  // Set before gtk_main, because the start-up task runs within it and quit_event_loop stops the
  // loop only when this flag is true.
  running_ = true;
  gtk_main();
  running_ = false;
  // The loop has ended and running_ is false, so the browser's exit during the shutdown is not
  // recorded as a failure. An earlier failure is kept and returned afterwards.
  shut_down();
  if (failure_) return std::unexpected(*failure_);
  return kExitSuccess;
}

void ChromiumShell::shut_down() {
  // The destructor closes the assembly again, so close has to bear a second call.
  assembly_.close();
  // Nothing to ask for when the browser never started or its exit has already been seen.
  if (!browser_ || browser_->exit()) return;
  // The browser writes its profile and ends; one that does not is killed when it goes.
  browser_->devtools().send(devtools::kBrowserClose, nlohmann::json::object(), nullptr);
  const auto limit = std::chrono::steady_clock::now() + kBrowserCloseLimit;
  // exit() is filled by a callback of the main context, so the context must be run here or the
  // wait would always last the full limit. The iteration does not block, which lets the time be
  // checked after each pause of 10 ms, at most about 500 times in the 5 seconds.
  while (!browser_->exit() && std::chrono::steady_clock::now() < limit) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(10'000);
  }
}

bool ChromiumShell::on_main_thread() const { return gtk::on_main_thread(); }

bool ChromiumShell::post_to_main_thread(std::function<void()> task) {
  return gtk::post_to_main_thread(std::move(task));
}

// Monitors and pointer are read over the shell's own display connection and not from the browser,
// so build must have opened the display first.
BackendResult<std::vector<Monitor>> ChromiumShell::monitors() const {
  return gtk::display_monitors();
}

BackendResult<std::optional<Monitor>> ChromiumShell::primary_monitor() const {
  return gtk::display_primary_monitor();
}

BackendResult<PixelPoint> ChromiumShell::cursor_position() const {
  return gtk::display_cursor_position();
}

std::shared_ptr<ImageDecoder> ChromiumShell::image_decoder() {
  return std::make_shared<gtk::PixbufDecoder>();
}

UserFolders ChromiumShell::user_folders(const std::string& identifier) {
  return gtk::linux_user_folders(identifier);
}

// The activation is dropped, so the presenter returned here has no way to report a chosen menu
// item through it.
std::shared_ptr<MenuPresenter> ChromiumShell::menu_presenter(MenuActivation) {
  return std::make_shared<UnsupportedMenuPresenter>();
}

std::expected<int, RunFailure> run(AssemblySettings settings, LaunchContext context) {
  return run_backend<ChromiumShell>(std::move(settings), std::move(context));
}

}  // namespace velmo::shell::chromium
