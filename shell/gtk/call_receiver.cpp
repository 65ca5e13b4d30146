#include "shell/gtk/call_receiver.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "shell/bridge/answer_text.h"
#include "shell/gtk/call_message.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/protocol/call_protocol.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

namespace protocol = call_protocol;

void send_answer(WebKitUserMessage* call, protocol::AnswerKind kind, const std::string& text) {
  // The text travels as a GVariant string, which must be UTF-8.
  const bool valid = g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
  webkit_user_message_send_reply(
      call, webkit_user_message_new(
                protocol::kAnswerMessage,
                g_variant_new("(us)", static_cast<guint>(valid ? kind : protocol::kError),
                              valid ? text.c_str() : "the answer is not valid UTF-8")));
}

// The transport rejects the call's promise with this text.
void refuse(WebKitUserMessage* call, const std::string& text) {
  send_answer(call, protocol::kError, text);
}

// A dropped call: the transport lets it go without a reply reaching the page.
void let_go(WebKitUserMessage* call) { send_answer(call, protocol::kDropped, {}); }

// The answer travels as JSON text; the transport puts it into the page's reply as it is.
void answer(WebKitUserMessage* call, const CommandResult& result) {
  if (!result) return refuse(call, result.error());
  send_answer(call, protocol::kValue, answer_text(*result));
}

}  // namespace

// The state that calls in flight refer to. Lives and is used on the main thread only, so every
// engine object is released there; workers reach it through weak references.
class CallReceiver::Calls : public std::enable_shared_from_this<Calls> {
 public:
  Calls(CommandBridge& bridge, LabelLookup labels) : bridge_(bridge), labels_(std::move(labels)) {}

  void handle(WebKitWebView* view, WebKitUserMessage* message) {
    const auto call_message = CallMessage::read(webkit_user_message_get_parameters(message));
    if (!call_message) return refuse(message, call_message.error().text);
    const auto& head = call_message->head();
    auto call = parse_message_head({head.key, head.identifier, head.origin});
    if (!call) return refuse(message, call.error().text);
    auto labels = labels_(webkit_web_view_get_user_content_manager(view));
    if (!labels) return refuse(message, "command call from an unknown web view refused");
    // The arguments are not looked at before every check has passed.
    CheckedCall checked = bridge_.check(*call, *labels);
    if (std::holds_alternative<DroppedCall>(checked)) return let_go(message);
    if (auto* refusal = std::get_if<Refusal>(&checked)) return refuse(message, refusal->text);
    auto& admitted = std::get<AdmittedCall>(checked);
    auto arguments = call_message->arguments(admitted.identifier);
    if (!arguments) return refuse(message, arguments.error().text);

    const std::uint64_t id = next_id_++;
    waiting_.emplace(id, Waiting{.view = view, .message = retain(message)});
    // A refused hand-over is answered before run() returns.
    bridge_.run(std::move(admitted), std::move(*arguments), responder(id));
  }

  // The web process of `view` ended: its calls in flight are let go, unanswered; the answers
  // that come later find nothing.
  void forget(WebKitWebView* view) {
    std::erase_if(waiting_, [view](const auto& entry) { return entry.second.view == view; });
  }

 private:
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
    answer(node.mapped().message.get(), result);
  }

  struct Waiting {
    WebKitWebView* view = nullptr;  // only compared, never used
    GObjectPtr<WebKitUserMessage> message;
  };

  CommandBridge& bridge_;
  LabelLookup labels_;
  std::map<std::uint64_t, Waiting> waiting_;
  std::uint64_t next_id_ = 1;
};

namespace {

using WeakCalls = std::weak_ptr<CallReceiver::Calls>;

gboolean on_message(WebKitWebView* view, WebKitUserMessage* message, gpointer data) {
  if (g_strcmp0(webkit_user_message_get_name(message), protocol::kCallMessage) != 0) return FALSE;
  if (auto calls = static_cast<WeakCalls*>(data)->lock()) {
    calls->handle(view, message);
  } else {
    refuse(message, "the shell is closing");
  }
  return TRUE;  // replied, or the message is kept for the answer
}

void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer data) {
  if (auto calls = static_cast<WeakCalls*>(data)->lock()) calls->forget(view);
}

// Takes the weak reference back from GLib once the handler is disconnected.
void release_weak_calls(gpointer data, GClosure*) {
  const std::unique_ptr<WeakCalls> owned(static_cast<WeakCalls*>(data));
}

}  // namespace

CallReceiver::CallReceiver(CommandBridge& bridge, LabelLookup labels)
    : calls_(std::make_shared<Calls>(bridge, std::move(labels))) {}

CallReceiver::~CallReceiver() = default;

void CallReceiver::attach(WebKitWebView* view) {
  // GLib owns each weak reference from here and frees it through release_weak_calls.
  g_signal_connect_data(view, "user-message-received", G_CALLBACK(on_message),
                        std::make_unique<WeakCalls>(calls_).release(), &release_weak_calls,
                        GConnectFlags{});
  g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(on_process_terminated),
                        std::make_unique<WeakCalls>(calls_).release(), &release_weak_calls,
                        GConnectFlags{});
}

}  // namespace velmo::shell::gtk
