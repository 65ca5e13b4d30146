#include "shell/chromium/page_transport.h"

#include <glib.h>

#include <map>
#include <utility>

#include "shell/bridge/answer_text.h"
#include "shell/chromium/devtools_methods.h"
#include "shell/chromium/scripts/bridge_transport_js.h"
#include "shell/chromium/transport_payload.h"
#include "support/log/log.h"

namespace velmo::shell::chromium {
namespace {

using nlohmann::json;

// The kinds of answers the transport takes (scripts/bridge_transport.js).
enum class AnswerKind { kValue = 0, kError = 1, kDropped = 2 };

// Runs in the calling context's world, whose __velmoAnswer the transport defined and fixed.
constexpr std::string_view kAnswerFunction =
    "function (call, kind, text) { self.__velmoAnswer(call, kind, text); }";

// Runs `task` on the main loop: at once when called there, else queued.
void on_main_loop(std::function<void()> task) {
  auto* held = new std::function<void()>(std::move(task));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace

std::string_view bridge_transport_script() { return kChromiumBridgeTransportScript; }

PageScripts transport_page_scripts(const std::vector<DocumentScript>& scripts) {
  PageScripts sorted;
  sorted.world = kBridgeWorld;
  sorted.binding = kBridgeBinding;
  for (const auto& script : scripts) {
    (script.world == ScriptWorld::kBridge ? sorted.isolated_world : sorted.page_world)
        .push_back(script.source);
  }
  return sorted;
}

// The calls in flight. Lives and is used on the main loop only; the bridge's workers reach it
// through weak references.
class PageTransport::Calls : public std::enable_shared_from_this<Calls> {
 public:
  Calls(DevToolsSession& devtools, CommandBridge& bridge, CallLabels labels)
      : devtools_(devtools), bridge_(bridge), labels_(std::move(labels)) {}

  void set_contexts(const ExecutionContexts& contexts) { contexts_ = &contexts; }
  Counts counts() const { return counts_; }

  void handle(const ReceivedCall& received) {
    // Checked before any of the payload is read (the pipe bounds only the whole message).
    const auto call = read_transport_payload(received.payload);
    if (!call) {
      ++counts_.refused;
      log::warning("refused a page call: " + call.error());
      return;
    }
    const Caller caller{received.session, received.context_id, received.from.origin, call->number};
    auto head = parse_message_head({call->key, call->identifier, received.from.origin});
    if (!head) return send(caller, AnswerKind::kError, head.error().text);
    CheckedCall checked = bridge_.check(*head, labels_);
    if (std::holds_alternative<DroppedCall>(checked)) {
      return send(caller, AnswerKind::kDropped, {});
    }
    if (auto* refusal = std::get_if<Refusal>(&checked)) {
      return send(caller, AnswerKind::kError, refusal->text);
    }
    auto& admitted = std::get<AdmittedCall>(checked);
    if (auto refusal = check_argument_size(admitted.identifier, call->args.size())) {
      return send(caller, AnswerKind::kError, refusal->text);
    }
    const std::uint64_t id = next_id_++;
    waiting_.emplace(id, caller);
    // A refused hand-over is answered before run() returns.
    bridge_.run(std::move(admitted), CallBody(std::string(call->args)), responder(id));
  }

 private:
  struct Caller {
    std::string session;
    std::int64_t context = 0;
    std::string origin;
    std::uint64_t number = 0;
  };

  Responder responder(std::uint64_t id) {
    return [calls = weak_from_this(), id](shell::CommandResult result) {
      on_main_loop([calls, id, result = std::move(result)] {
        if (auto alive = calls.lock()) alive->finish(id, result);
      });
    };
  }

  void finish(std::uint64_t id, const shell::CommandResult& result) {
    auto node = waiting_.extract(id);
    if (node.empty()) return;
    if (!result) return send(node.mapped(), AnswerKind::kError, result.error());
    send(node.mapped(), AnswerKind::kValue, answer_text(*result));
  }

  // To the calling context only, and only while the browser has not reported it gone (the
  // frame navigated, or its target went): its successor never gets another document's answer.
  void send(const Caller& caller, AnswerKind kind, const std::string& text) {
    const auto still =
        contexts_ ? contexts_->origin_of(caller.session, caller.context, std::string(kBridgeWorld))
                  : std::expected<ContextOrigin, std::string>(std::unexpected("no contexts"));
    if (!still || still->origin != caller.origin) {
      ++counts_.dropped;
      log::info("dropped an answer: the calling context is gone");
      return;
    }
    ++counts_.answered;
    devtools_.send(
        devtools::kRuntimeCallFunctionOn,
        {{"functionDeclaration", kAnswerFunction},
         {"executionContextId", caller.context},
         {"arguments", json::array({{{"value", caller.number}},
                                    {{"value", static_cast<int>(kind)}},
                                    {{"value", text}}})},
         {"returnByValue", true}},
        [](CommandResult sent) {
          // The context may go between our check and the browser's: the answer is lost with it.
          if (!sent) log::info("an answer did not reach its context: " + sent.error().message);
        },
        caller.session);
  }

  DevToolsSession& devtools_;
  CommandBridge& bridge_;
  CallLabels labels_;
  const ExecutionContexts* contexts_ = nullptr;
  std::map<std::uint64_t, Caller> waiting_;
  std::uint64_t next_id_ = 1;
  Counts counts_;
};

PageTransport::PageTransport(DevToolsSession& devtools, CommandBridge& bridge, CallLabels labels)
    : calls_(std::make_shared<Calls>(devtools, bridge, std::move(labels))),
      receiver_(devtools, std::string(kBridgeBinding), std::string(kBridgeWorld),
                [calls = calls_.get()](const ReceivedCall& call) { calls->handle(call); }) {
  calls_->set_contexts(receiver_.contexts());
}

PageTransport::~PageTransport() = default;

PageTransport::Counts PageTransport::counts() const { return calls_->counts(); }

}  // namespace velmo::shell::chromium
