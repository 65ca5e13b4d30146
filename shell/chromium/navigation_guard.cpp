/*
 * Decides paused document requests, and closes pages that another page opened. A request from a
 * page with an opener is aborted and its target closed, with a web address passed to the hand-over
 * callback; one from any other page is judged against the window's scope, the last committed
 * address and whether the shell announced the load. Opened pages reported at about:blank are
 * closed from the target event instead, and both paths share closed_ so that a page is closed and
 * logged once. Handlers return true when they have settled a request and false to leave it to
 * others.
 */
#include "shell/chromium/navigation_guard.h"

#include <gio/gio.h>

#include <optional>
#include <utility>

#include "shell/chromium/devtools_methods.h"
#include "shell/chromium/handles.h"
#include "shell/policy/log_address.h"
#include "support/log/log.h"
#include "support/url/url.h"

namespace velmo::shell::chromium {
namespace {

// The serialised form, so that only an address the parser wrote reaches another program.
std::optional<std::string> serialised(std::string_view address) {
  const auto parsed = url::parse(address);
  if (!parsed) return std::nullopt;
  return parsed->href();
}

std::string_view handler_name(DesktopHandler handler) {
  return handler == DesktopHandler::kBrowser ? "the default browser" : "the desktop's mail program";
}

}  // namespace

void open_on_desktop(const std::string& address, DesktopHandler handler) {
  struct Launch {
    std::string address;
    DesktopHandler handler;
  };
  // Finding and starting the handler can take a while: on a worker, never on the main loop.
  const GObjectPtr<GTask> task =
      GObjectPtr<GTask>::adopt(g_task_new(nullptr, nullptr, nullptr, nullptr));
  // The task owns this copy and frees it through the destroy function, so the caller's string may
  // go as soon as the call returns.
  g_task_set_task_data(task.get(), new Launch{address, handler},
                       [](gpointer data) { delete static_cast<Launch*>(data); });
  // The running thread holds its own reference to the task, so releasing the local one at the end
  // of this function is harmless.
  g_task_run_in_thread(task.get(), [](GTask* running, gpointer, gpointer data, GCancellable*) {
    const auto& launch = *static_cast<const Launch*>(data);
    GError* raw_error = nullptr;
    const bool launched =
        g_app_info_launch_default_for_uri(launch.address.c_str(), nullptr, &raw_error);
    if (!launched) {
      const GErrorPtr error(raw_error);
      log::warning("cannot open " + address_for_log(launch.address) + " in " +
                   std::string(handler_name(launch.handler)) + ": " +
                   (error ? error.get()->message : "unknown error"));
    }
    g_task_return_boolean(running, launched);
  });
}

bool is_opened_page(const nlohmann::json& target_info) {
  // The object test comes first because value() throws on JSON of another type. An empty openerId
  // counts as no opener.
  if (!target_info.is_object() || target_info.value("type", "") != "page") return false;
  const auto opener = target_info.find("openerId");
  return opener != target_info.end() && opener->is_string() && !opener->get<std::string>().empty();
}

RequestInterception::Pattern document_pattern() { return {"*", "Document"}; }

NavigationGuard::NavigationGuard(RequestInterception& interception, WindowScope scope,
                                 HandOver hand_over)
    : interception_(interception), scope_(std::move(scope)), hand_over_(std::move(hand_over)) {
  // The interception keeps this handler after the guard is destroyed. The expired token then makes
  // it return false before the captured pointer is used.
  interception_.add([this, alive = std::weak_ptr<bool>(alive_)](const InterceptedRequest& r) {
    return !alive.expired() && handle(r);
  });
  changes_ = interception_.devtools().on_event(
      std::string(devtools::kTargetTargetInfoChanged),
      [this](const IncomingEvent& event) { target_changed(event.params); });
}

void NavigationGuard::target_changed(const nlohmann::json& params) {
  // A page opened with no address shows its empty document and never asks for another: the
  // browser reports it at about:blank. Nothing is handed over for it.
  const auto info = params.find("targetInfo");
  if (info == params.end() || !is_opened_page(*info) || info->value("url", "") != "about:blank") {
    return;
  }
  const std::string target = info->value("targetId", "");
  // Target events can repeat for one page; insert() reports false for an id already in the set, so
  // the close command and the log line are not sent again.
  if (target.empty() || !closed_.insert(target).second) return;
  interception_.devtools().send(devtools::kTargetCloseTarget, {{"targetId", target}}, nullptr);
  log_refusal("new window with no address refused: only web addresses open in the browser");
}

NavigationGuard::~NavigationGuard() {
  // Writes out what the throttle still holds back, which would otherwise be lost with the guard.
  if (auto count = refusals_.flush(std::nullopt)) log::warning(*count);
}

void NavigationGuard::shell_load(const std::string& target, const std::string& address) {
  // Kept in serialised form because window_page() compares it with a serialised request address;
  // text that does not parse is kept as given, as it is there. Each target has one entry, so a
  // second announcement replaces the first. It must be made before the navigation is sent, or the
  // request may be judged as the page's own.
  shell_loads_.insert_or_assign(target, serialised(address).value_or(address));
}

bool NavigationGuard::handle(const InterceptedRequest& request) {
  if (request.resource_type != "Document" || !request.page) return false;
  return request.page->opener ? opened_page(request) : window_page(request);
}

bool NavigationGuard::opened_page(const InterceptedRequest& request) {
  // Nothing of the opened page loads: its first document request is where its address is
  // known (the browser creates the page empty, then navigates it).
  interception_.fail(request.request_id, "Aborted");
  // The abort above runs for every document request of the page, while closing, logging and
  // handing over happen only for the first. The frame id serves as the target id here.
  if (!closed_.insert(request.frame_id).second) return true;
  interception_.devtools().send(devtools::kTargetCloseTarget, {{"targetId", request.frame_id}},
                                nullptr);
  const auto address = serialised(request.url);
  // The local origin is this machine to the user's browser too: whatever listens there would
  // answer as the shell's page.
  const auto parsed = url::parse(request.url);
  if (parsed && parsed->origin() == scope_.local_origin) {
    log_refusal("new window for " + address_for_log(request.url) +
                " refused: the shell's own pages do not open in the browser");
    return true;
  }
  // An address that does not parse is refused before the optional is read, so only serialised text
  // reaches the hand-over.
  if (!address || decide_new_window(*address) != NewWindowVerdict::kOpenInBrowser) {
    log_refusal("new window for " + address_for_log(request.url) +
                " refused: only web addresses open in the browser");
    return true;
  }
  log::info("new window for " + address_for_log(*address) + " handed to the default browser");
  if (hand_over_) hand_over_(*address, DesktopHandler::kBrowser);
  return true;
}

bool NavigationGuard::window_page(const InterceptedRequest& request) {
  const std::string destination = serialised(request.url).value_or(request.url);
  bool by_shell = false;
  // The announcement is used up by the request it matches. If the shell announces A and the page
  // first asks for B, B is judged as the page's own and the entry stays; the next request for A
  // counts as the shell's and erases it, and a second A is the page's again.
  if (const auto load = shell_loads_.find(request.frame_id);
      load != shell_loads_.end() && !request.redirect && load->second == destination) {
    by_shell = true;
    shell_loads_.erase(load);
  }
  // Stays empty when the frame is unknown or is not a main frame, so the rules then see no
  // committed page.
  const std::string committed =
      request.frame && request.frame->main_frame ? request.frame->address : std::string();
  const auto decision = decide_navigation(scope_, {.destination = destination,
                                                   .committed_page = committed,
                                                   .by_shell = by_shell,
                                                   .is_redirect = request.redirect});
  // Not answered here: returning false lets a handler added later, such as the local origin's,
  // take the request.
  if (decision.verdict == NavigationVerdict::kAllow) return false;
  // Aborted: the browser keeps the page that was there and shows no error page.
  interception_.fail(request.request_id, "Aborted");
  if (decision.verdict == NavigationVerdict::kHandToDesktop) {
    log::info("navigation to " + address_for_log(destination) +
              " handed to the desktop: " + std::string(decision.reason));
    // Without a callback nothing is started, but the request has been aborted and still counts as
    // settled.
    if (hand_over_) hand_over_(destination, DesktopHandler::kMailProgram);
    return true;
  }
  log_refusal("navigation to " + address_for_log(destination) +
              " refused: " + std::string(decision.reason));
  return true;
}

void NavigationGuard::log_refusal(std::string line) {
  // The throttle may give back no line or several for one refusal, so a page that keeps provoking
  // them does not control the log's size.
  for (std::string& written : refusals_.note(std::move(line), LogThrottle::Clock::now())) {
    log::warning(written);
  }
}

}  // namespace velmo::shell::chromium
