#include "shell/gtk/call_receiver.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/bridge/answer_text.h"
#include "shell/gtk/call_message.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/protocol/call_protocol.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

namespace protocol = call_protocol;

// One call's answer as it travels: its kind and its text, which must be UTF-8 as a GVariant
// string is.
struct Answer {
  protocol::AnswerKind kind = protocol::kError;
  std::string text;
};

Answer refusal_answer(std::string text) { return {protocol::kError, std::move(text)}; }

// The answer travels as JSON text; the transport puts it into the page's reply as it is.
Answer result_answer(const CommandResult& result) {
  Answer made =
      result ? Answer{protocol::kValue, answer_text(*result)} : refusal_answer(result.error());
  if (!g_utf8_validate(made.text.data(), static_cast<gssize>(made.text.size()), nullptr)) {
    made = refusal_answer("the answer is not valid UTF-8");
  }
  return made;
}

void send_answer(WebKitUserMessage* call, const Answer& answer) {
  webkit_user_message_send_reply(
      call, webkit_user_message_new(
                protocol::kAnswerMessage,
                g_variant_new("(us)", static_cast<guint>(answer.kind), answer.text.c_str())));
}

// The reply to a batch: an entry per call, in the batch's order.
struct BatchEntry {
  Answer answer;
  std::uint64_t ticket = 0;  // for kPending
};

void send_batch_reply(WebKitUserMessage* batch, const std::vector<BatchEntry>& entries) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE(protocol::kBatchAnswerType));
  for (const auto& entry : entries) {
    g_variant_builder_add(&builder, "(ust)", static_cast<guint>(entry.answer.kind),
                          entry.answer.text.c_str(), static_cast<guint64>(entry.ticket));
  }
  webkit_user_message_send_reply(
      batch, webkit_user_message_new(protocol::kAnswerMessage, g_variant_builder_end(&builder)));
}

// Every call of a batch refused with `text`; a batch that is itself refused gets an empty reply,
// whose calls the module answers with its malformed-reply text.
void refuse_batch(WebKitUserMessage* batch, const std::string& text) {
  const auto count = check_call_batch(webkit_user_message_get_parameters(batch));
  std::vector<BatchEntry> entries(count.value_or(0));
  for (auto& entry : entries) entry.answer = refusal_answer(text);
  send_batch_reply(batch, entries);
}

}  // namespace

// The state that calls in flight refer to. Lives and is used on the main thread only, so every
// engine object is released there; workers reach it through weak references.
//
// A batch's calls are checked and handed over in turn; those that answer at once are in the
// batch's reply. Each of the others gets a ticket there, and its answer is the reply to the
// wait that the module sends with that ticket, whichever of the answer and the wait comes
// first: a slow call holds no other call's answer.
class CallReceiver::Calls : public std::enable_shared_from_this<Calls> {
 public:
  Calls(CommandBridge& bridge, LabelLookup labels) : bridge_(bridge), labels_(std::move(labels)) {}

  void handle(WebKitWebView* view, WebKitUserMessage* message) {
    GVariant* parameters = webkit_user_message_get_parameters(message);
    const auto count = check_call_batch(parameters);
    if (!count) {
      log::warning("command call batch refused: " + count.error().text);
      return refuse_batch(message, count.error().text);
    }
    std::vector<BatchEntry> entries(*count);
    reading_ = &entries;
    for (std::size_t index = 0; index < *count; index++) {
      const auto call = adopt(g_variant_get_child_value(parameters, index));
      entries[index].answer = {protocol::kPending, {}};
      if (auto refused = handle_call(view, call.get(), index)) entries[index].answer = *refused;
    }
    reading_ = nullptr;
    // What is still pending waits for its ticket's wait.
    for (auto& entry : entries) {
      if (entry.answer.kind != protocol::kPending) continue;
      auto waiting = waiting_.find(entry.ticket);
      if (waiting != waiting_.end()) waiting->second.slot = kNoSlot;
    }
    send_batch_reply(message, entries);
  }

  void handle_wait(WebKitWebView* view, WebKitUserMessage* message) {
    GVariant* parameters = webkit_user_message_get_parameters(message);
    if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(protocol::kWaitType))) {
      return send_answer(message, refusal_answer("malformed command call refused"));
    }
    guint64 ticket = 0;
    g_variant_get(parameters, "(t)", &ticket);
    auto found = waiting_.find(ticket);
    // A ticket is good only for the web view whose call it was given for, once.
    if (found == waiting_.end() || found->second.view != view || found->second.wait ||
        found->second.slot != kNoSlot) {
      return send_answer(message, refusal_answer("no such command call"));
    }
    if (found->second.answer) {
      send_answer(message, *found->second.answer);
      waiting_.erase(found);
      return;
    }
    found->second.wait = retain(message);
  }

  // The web process of `view` ended: its calls in flight are let go, unanswered; the answers
  // that come later find nothing.
  void forget(WebKitWebView* view) {
    std::erase_if(waiting_, [view](const auto& entry) { return entry.second.view == view; });
  }

 private:
  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

  // Checks one call of a batch and hands it over; its refusal, or nothing once it is handed
  // over (its entry is filled in if it answers at once).
  std::optional<Answer> handle_call(WebKitWebView* view, GVariant* parameters, std::size_t slot) {
    const auto call_message = CallMessage::read(parameters);
    if (!call_message) return refusal_answer(call_message.error().text);
    const auto& head = call_message->head();
    auto call = parse_message_head({head.key, head.identifier, head.origin});
    if (!call) return refusal_answer(call.error().text);
    auto labels = labels_(webkit_web_view_get_user_content_manager(view));
    if (!labels) return refusal_answer("command call from an unknown web view refused");
    // The arguments are not looked at before every check has passed.
    CheckedCall checked = bridge_.check(*call, *labels);
    // A dropped call: the transport lets it go without a reply reaching the page.
    if (std::holds_alternative<DroppedCall>(checked)) return Answer{protocol::kDropped, {}};
    if (auto* refusal = std::get_if<Refusal>(&checked)) return refusal_answer(refusal->text);
    auto& admitted = std::get<AdmittedCall>(checked);
    auto arguments = call_message->arguments(admitted.identifier);
    if (!arguments) return refusal_answer(arguments.error().text);

    const std::uint64_t ticket = next_ticket_++;
    (*reading_)[slot].ticket = ticket;
    waiting_.emplace(ticket, Waiting{.view = view, .slot = slot, .wait = nullptr, .answer = {}});
    // A refused hand-over, or a command that answers at once, is answered before run() returns.
    bridge_.run(std::move(admitted), std::move(*arguments), responder(ticket));
    return std::nullopt;
  }

  Responder responder(std::uint64_t ticket) {
    return [calls = weak_from_this(), ticket](CommandResult result) {
      run_on_main_thread([calls, ticket, result = std::move(result)] {
        if (auto alive = calls.lock()) alive->finish(ticket, result);
      });
    };
  }

  void finish(std::uint64_t ticket, const CommandResult& result) {
    auto found = waiting_.find(ticket);
    if (found == waiting_.end()) return;
    auto& waiting = found->second;
    if (waiting.slot != kNoSlot && reading_) {
      (*reading_)[waiting.slot].answer = result_answer(result);  // in the batch's reply
    } else if (waiting.wait) {
      send_answer(waiting.wait.get(), result_answer(result));
    } else {
      waiting.answer = result_answer(result);  // kept for the wait
      return;
    }
    waiting_.erase(found);
  }

  struct Waiting {
    WebKitWebView* view = nullptr;  // only compared, never used
    std::size_t slot = kNoSlot;     // the call's entry in the batch being read
    GObjectPtr<WebKitUserMessage> wait;
    std::optional<Answer> answer;
  };

  CommandBridge& bridge_;
  LabelLookup labels_;
  std::map<std::uint64_t, Waiting> waiting_;
  std::vector<BatchEntry>* reading_ = nullptr;  // the entries of the batch being read
  std::uint64_t next_ticket_ = 1;
};

namespace {

using WeakCalls = std::weak_ptr<CallReceiver::Calls>;

gboolean on_message(WebKitWebView* view, WebKitUserMessage* message, gpointer data) {
  const char* name = webkit_user_message_get_name(message);
  const bool batch = g_strcmp0(name, protocol::kCallMessage) == 0;
  if (!batch && g_strcmp0(name, protocol::kWaitMessage) != 0) return FALSE;
  auto calls = static_cast<WeakCalls*>(data)->lock();
  if (!calls) {
    if (batch)
      refuse_batch(message, "the shell is closing");
    else
      send_answer(message, refusal_answer("the shell is closing"));
  } else if (batch) {
    calls->handle(view, message);
  } else {
    calls->handle_wait(view, message);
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
