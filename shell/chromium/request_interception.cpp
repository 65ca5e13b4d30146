/*
 * Keeps a picture of frames and page targets from browser events, and uses it to describe each
 * paused request to the registered handlers. The constructor subscribes first; enable then turns
 * on target reports and request pausing, and each pause arrives in paused(). A handler that
 * returns true has answered through fulfill or fail; otherwise paused() lets the request go on.
 * These answers are sent without waiting, and a refusal by the browser only reaches the log.
 */
#include "shell/chromium/request_interception.h"

#include <glib.h>

#include <memory>
#include <optional>

#include "shell/chromium/devtools_methods.h"
#include "shell/chromium/handles.h"
#include "support/log/log.h"

namespace velmo::shell::chromium {
namespace {

// A missing key and a value that is not a string both come back as an empty string, so callers
// test for empty instead of meeting a type error.
std::string text_of(const nlohmann::json& object, std::string_view key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void log_refused_answer(std::string_view what, const CommandResult& result) {
  // Only errors the browser itself answered with are logged; a command that failed in another way
  // stays quiet here.
  if (!result && result.error().kind == CommandError::Kind::kAnswered) {
    log::warning(std::string(what) + " refused by the browser: " + result.error().message);
  }
}

}  // namespace

RequestInterception::RequestInterception(DevToolsSession& devtools) : devtools_(devtools) {
  const auto follow = [this](std::string_view method, auto handler) {
    // The subscriptions are kept in the object because the handlers capture this and must end with
    // it.
    subscriptions_.push_back(devtools_.on_event(std::string(method), std::move(handler)));
  };
  follow(devtools::kPageFrameNavigated,
         [this](const IncomingEvent& e) { frames_.navigated(e.session_id, e.params); });
  follow(devtools::kPageFrameDetached,
         [this](const IncomingEvent& e) { frames_.detached(e.session_id, e.params); });
  follow(devtools::kTargetDetachedFromTarget,
         [this](const IncomingEvent& e) { frames_.session_gone(text_of(e.params, "sessionId")); });
  for (const auto method : {devtools::kTargetTargetCreated, devtools::kTargetTargetInfoChanged,
                            devtools::kTargetAttachedToTarget}) {
    // These three events are read for the same targetInfo object, so one handler serves them; an
    // event without it is ignored.
    follow(method, [this](const IncomingEvent& e) {
      if (const auto info = e.params.find("targetInfo"); info != e.params.end()) {
        frames_.target_info(*info);
      }
    });
  }
  follow(devtools::kTargetTargetDestroyed,
         [this](const IncomingEvent& e) { frames_.target_gone(text_of(e.params, "targetId")); });
  follow(devtools::kFetchRequestPaused, [this](const IncomingEvent& e) { paused(e); });
}

void RequestInterception::enable(const std::vector<Pattern>& patterns, InterceptionDone done) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& pattern : patterns) {
    nlohmann::json entry = {{"urlPattern", pattern.url}, {"requestStage", "Request"}};
    if (!pattern.resource_type.empty()) entry["resourceType"] = pattern.resource_type;
    list.push_back(std::move(entry));
  }
  // Both are needed before a page asks for anything: the targets' kinds and openers decide.
  // The browser applies one session's commands in the order sent; `done` runs once both are
  // answered, with the first refusal. Nothing here is held by the answers.
  struct Waiting {
    int answers = 2;
    std::optional<std::string> failure;
    InterceptionDone done;
  };
  auto waiting = std::make_shared<Waiting>(Waiting{2, std::nullopt, std::move(done)});
  const auto settle = [waiting](CommandResult result) {
    // Both commands share this record: if the first is refused and the second succeeds, answers
    // goes 2, 1, 0 and done still gets the first one's message.
    if (!result && !waiting->failure) waiting->failure = result.error().message;
    if (--waiting->answers > 0 || !waiting->done) return;
    // Taken out of the record before it is called, so it cannot run twice and its captures go when
    // this call ends.
    const auto done = std::exchange(waiting->done, nullptr);
    if (waiting->failure) return done(std::unexpected(*waiting->failure));
    done({});
  };
  devtools_.send(devtools::kTargetSetDiscoverTargets, {{"discover", true}}, settle);
  devtools_.send(devtools::kFetchEnable, {{"patterns", std::move(list)}}, settle);
}

void RequestInterception::fulfill(const std::string& request_id, int status,
                                  const std::vector<std::pair<std::string, std::string>>& headers,
                                  std::string_view body) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [name, value] : headers) list.push_back({{"name", name}, {"value", value}});
  // The protocol carries the body as base64 text, so binary data can pass through JSON. The buffer
  // is owned here and must live until the parameters below are built from its pointer.
  const GCharPtr encoded(
      g_base64_encode(reinterpret_cast<const guchar*>(body.data()), body.size()));
  devtools_.send(devtools::kFetchFulfillRequest,
                 {{"requestId", request_id},
                  {"responseCode", status},
                  {"responseHeaders", std::move(list)},
                  {"body", encoded.get()}},
                 [](CommandResult result) { log_refused_answer("an intercepted answer", result); });
}

void RequestInterception::fail(const std::string& request_id, std::string_view reason) {
  devtools_.send(devtools::kFetchFailRequest, {{"requestId", request_id}, {"errorReason", reason}},
                 [](CommandResult result) { log_refused_answer("failing a request", result); });
}

void RequestInterception::paused(const IncomingEvent& event) {
  const auto& params = event.params;
  InterceptedRequest request;
  request.request_id = text_of(params, "requestId");
  // Without an id there is nothing to answer with, so the event is left alone.
  if (request.request_id.empty()) return;
  if (const auto asked = params.find("request"); asked != params.end() && asked->is_object()) {
    request.url = text_of(*asked, "url");
  }
  request.resource_type = text_of(params, "resourceType");
  request.frame_id = text_of(params, "frameId");
  request.redirect =
      !text_of(params, devtools::experimental::kRedirectedRequestIdParameter).empty();
  // Both records are copied into the request, so handlers see the same values even if frames_
  // changes meanwhile; for an unknown frame they stay absent.
  if (const auto* page = frames_.page(request.frame_id)) request.page = *page;
  if (const auto* frame = frames_.frame(request.frame_id)) request.frame = *frame;
  for (const auto& handler : handlers_) {
    // The first true ends the search, since continuing the request as well would answer it a
    // second time.
    if (handler(request)) return;
  }
  devtools_.send(
      devtools::kFetchContinueRequest, {{"requestId", request.request_id}},
      [](CommandResult result) { log_refused_answer("letting a request go on", result); });
}

}  // namespace velmo::shell::chromium
