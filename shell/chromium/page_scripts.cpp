#include "shell/chromium/page_scripts.h"

#include <memory>
#include <optional>
#include <utility>

#include "shell/chromium/devtools_methods.h"

namespace velmo::shell::chromium {
namespace {

using nlohmann::json;

// The answers of the preparing commands: the first refusal, or success once all have come.
struct Preparation {
  std::size_t waiting = 0;
  std::optional<std::string> failure;
  PreparedHandler done;
};

void settle(Preparation& preparation) {
  if (--preparation.waiting > 0) return;
  if (auto done = std::exchange(preparation.done, nullptr)) {
    if (preparation.failure) return done(std::unexpected(*preparation.failure));
    done({});
  }
}

AnswerHandler counted(const std::shared_ptr<Preparation>& preparation, std::string what) {
  ++preparation->waiting;
  return [preparation, what = std::move(what)](CommandResult result) {
    if (!result && !preparation->failure) {
      preparation->failure = what + ": " + result.error().message;
    }
    settle(*preparation);
  };
}

json document_script(const std::string& source, const std::string& world) {
  json params = {{"source", source},
                 {std::string(devtools::experimental::kRunImmediatelyParameter), true}};
  if (!world.empty()) params[std::string(devtools::experimental::kWorldNameParameter)] = world;
  return params;
}

}  // namespace

void prepare_page(DevToolsSession& devtools, const std::string& session, const PageScripts& scripts,
                  PreparedHandler done) {
  auto preparation = std::make_shared<Preparation>();
  // Once every answer has come: the target is let run, or stays paused after a refusal.
  preparation->done = [&devtools, session,
                       done = std::move(done)](std::expected<void, std::string> prepared) {
    if (!prepared) return done(std::move(prepared));
    devtools.send(
        devtools::kRuntimeRunIfWaitingForDebugger, json::object(),
        [done](CommandResult result) {
          if (!result)
            return done(std::unexpected("letting the page run: " + result.error().message));
          done({});
        },
        session);
  };
  // Held while the commands are sent, so answers that come at once (a closed pipe answers
  // immediately) cannot finish the preparation half-way.
  ++preparation->waiting;
  // The browser runs one session's commands in the order sent.
  devtools.send(devtools::kRuntimeEnable, json::object(), counted(preparation, "Runtime.enable"),
                session);
  devtools.send(devtools::kPageEnable, json::object(), counted(preparation, "Page.enable"),
                session);
  for (const auto& source : scripts.page_world) {
    devtools.send(devtools::kPageAddScriptToEvaluateOnNewDocument, document_script(source, {}),
                  counted(preparation, "a page-world script"), session);
  }
  for (const auto& source : scripts.isolated_world) {
    devtools.send(devtools::kPageAddScriptToEvaluateOnNewDocument,
                  document_script(source, scripts.world),
                  counted(preparation, "an isolated-world script"), session);
  }
  devtools.send(devtools::experimental::kRuntimeAddBinding,
                {{"name", scripts.binding}, {"executionContextName", scripts.world}},
                counted(preparation, "the binding"), session);
  if (scripts.attach_frames) {
    devtools.send(devtools::kTargetSetAutoAttach,
                  {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}},
                  counted(preparation, "attaching the frames"), session);
  }
  settle(*preparation);
}

}  // namespace velmo::shell::chromium
