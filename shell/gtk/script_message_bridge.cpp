#include "shell/gtk/script_message_bridge.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "shell/bridge/answer_text.h"
#include "shell/gtk/call_message.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/page_scripts.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

using ReplyPtr = Owned<WebKitScriptMessageReply, &webkit_script_message_reply_unref>;

// How often the count of held-back key-mismatch lines is written.
constexpr guint kLogFlushSeconds = 60;

// The transport rejects the call's promise with this text.
void refuse(WebKitScriptMessageReply* reply, const std::string& text) {
  webkit_script_message_reply_return_error_message(reply, text.c_str());
}

// A dropped call: the transport lets it go without a reply reaching the page.
void let_go(WebKitScriptMessageReply* reply, JSCContext* context) {
  const auto nothing = adopt(jsc_value_new_null(context));
  webkit_script_message_reply_return_value(reply, nothing.get());
}

// The answer travels as JSON text; the transport parses it in the page's process.
void answer(WebKitScriptMessageReply* reply, JSCContext* context, const CommandResult& result) {
  if (!result) return refuse(reply, result.error());
  const std::string text = answer_text(*result);
  const auto value = adopt(jsc_value_new_string(context, text.c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
}

}  // namespace

// The state that calls in flight refer to. Lives and is used on the main thread only, so every
// engine object is released there; workers reach it through weak references.
class ScriptMessageBridge::Calls : public std::enable_shared_from_this<Calls> {
 public:
  Calls(CommandBridge& bridge, LabelLookup labels) : bridge_(bridge), labels_(std::move(labels)) {}

  void handle(WebKitUserContentManager* manager, JSCValue* message,
              WebKitScriptMessageReply* reply) {
    JSCContext* context = jsc_value_get_context(message);
    const auto text = CallMessage::read(message);
    if (!text) return refuse(reply, text.error().text);
    auto head = text->head();
    if (!head) return refuse(reply, head.error().text);
    auto call = parse_message_head({head->key, head->identifier, head->origin});
    if (!call) return refuse(reply, call.error().text);
    auto labels = labels_(manager);
    if (!labels) return refuse(reply, "command call from an unknown web view refused");
    // The arguments are not looked at before every check has passed.
    CheckedCall checked = bridge_.check(*call, *labels);
    if (std::holds_alternative<DroppedCall>(checked)) return let_go(reply, context);
    if (auto* refusal = std::get_if<Refusal>(&checked)) return refuse(reply, refusal->text);
    auto& admitted = std::get<AdmittedCall>(checked);
    auto arguments = text->arguments(admitted.identifier);
    if (!arguments) return refuse(reply, arguments.error().text);

    const std::uint64_t id = next_id_++;
    waiting_.emplace(id,
                     Waiting{ReplyPtr(webkit_script_message_reply_ref(reply)), retain(context)});
    // A refused hand-over is answered before run() returns.
    bridge_.run(std::move(admitted), std::move(*arguments), responder(id));
  }

 private:
  struct Waiting {
    ReplyPtr reply;
    GObjectPtr<JSCContext> context;
  };

  Responder responder(std::uint64_t id) {
    return [calls = weak_from_this(), id](CommandResult result) {
      run_on_main_thread([calls, id, result = std::move(result)] {
        if (auto alive = calls.lock()) alive->finish(id, result);
      });
    };
  }

  void finish(std::uint64_t id, const CommandResult& result) {
    auto node = waiting_.extract(id);
    if (node.empty()) return;
    answer(node.mapped().reply.get(), node.mapped().context.get(), result);
  }

  CommandBridge& bridge_;
  LabelLookup labels_;
  std::map<std::uint64_t, Waiting> waiting_;
  std::uint64_t next_id_ = 1;
};

namespace {

using WeakCalls = std::weak_ptr<ScriptMessageBridge::Calls>;

gboolean on_message(WebKitUserContentManager* manager, JSCValue* message,
                    WebKitScriptMessageReply* reply, gpointer data) {
  if (auto calls = static_cast<WeakCalls*>(data)->lock()) {
    calls->handle(manager, message, reply);
  } else {
    refuse(reply, "the shell is closing");
  }
  return TRUE;  // replied, or the reply is kept for the answer
}

// Takes the weak reference back from GLib once the handler is disconnected.
void release_weak_calls(gpointer data, GClosure*) {
  const std::unique_ptr<WeakCalls> owned(static_cast<WeakCalls*>(data));
}

}  // namespace

ScriptMessageBridge::ScriptMessageBridge(CommandBridge& bridge, LabelLookup labels)
    : bridge_(bridge), calls_(std::make_shared<Calls>(bridge, std::move(labels))) {
  log_flush_source_ = g_timeout_add_seconds(
      kLogFlushSeconds,
      [](gpointer data) -> gboolean {
        static_cast<CommandBridge*>(data)->flush_log();
        return G_SOURCE_CONTINUE;
      },
      &bridge_);
}

ScriptMessageBridge::~ScriptMessageBridge() {
  if (log_flush_source_ != 0) g_source_remove(log_flush_source_);
}

void ScriptMessageBridge::attach(WebKitUserContentManager* manager) {
  const std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandler;
  auto weak = std::make_unique<WeakCalls>(calls_);
  // GLib owns the weak reference from here and frees it through release_weak_calls.
  g_signal_connect_data(manager, signal.c_str(), G_CALLBACK(on_message), weak.release(),
                        &release_weak_calls, GConnectFlags{});
  // Only in the transport's world: page script has no handle on it.
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          manager, kBridgeHandler, kBridgeWorld)) {
    log::warning("the bridge's message handler could not be registered; command calls fail");
  }
}

}  // namespace velmo::shell::gtk
