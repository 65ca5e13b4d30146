#include "shell/gtk/extension/frame_sender.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/protocol/call_protocol.h"

namespace velmo::shell::gtk {
namespace {

namespace protocol = call_protocol;

// What the function knows of its frame: weak references, since the engine owns both.
struct FrameSender {
  FrameSender(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame)
      : world(retain(world)) {
    g_weak_ref_init(&this->page, page);
    g_weak_ref_init(&this->frame, frame);
  }
  ~FrameSender() {
    g_weak_ref_clear(&page);
    g_weak_ref_clear(&frame);
  }
  FrameSender(const FrameSender&) = delete;
  FrameSender& operator=(const FrameSender&) = delete;

  GObjectPtr<WebKitScriptWorld> world;
  GWeakRef page;
  GWeakRef frame;
};

// The string's UTF-8 bytes, or nothing when `value` is no string or longer than `limit` bytes.
GBytesPtr string_bytes(JSCValue* value, std::size_t limit) {
  if (!value || !jsc_value_is_string(value)) return nullptr;
  auto bytes = adopt(jsc_value_to_string_as_bytes(value));
  if (!bytes || g_bytes_get_size(bytes.get()) > limit) return nullptr;
  return bytes;
}

GVariant* byte_string(GBytes* bytes) {
  return g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, bytes, TRUE);
}

// The serialized origin of the frame's current document, from the engine's own record of it:
// "null" for an opaque origin (a sandboxed frame), the creator's for about:blank and srcdoc.
// The document is reached through the window's `document`, which no script can redefine.
std::string document_origin(WebKitFrame* frame, WebKitScriptWorld* world) {
  const auto context = adopt(webkit_frame_get_js_context_for_script_world(frame, world));
  if (!context) return {};
  const auto global = adopt(jsc_context_get_global_object(context.get()));
  const auto document = adopt(jsc_value_object_get_property(global.get(), "document"));
  if (!document || !jsc_value_is_object(document.get())) return {};
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitDOMNode* node = webkit_dom_node_for_js_value(document.get());
  if (!node || !WEBKIT_DOM_IS_DOCUMENT(node)) return {};
  const GCharPtr origin(webkit_dom_document_get_origin(WEBKIT_DOM_DOCUMENT(node)));
  G_GNUC_END_IGNORE_DEPRECATIONS
  return origin ? std::string(origin.get()) : std::string();
}

// Answers for some of a send's calls, handed to the transport in one call of `done`: the calls'
// slots, and each answer as its kind's digit followed by its text.
class Answers {
 public:
  bool empty() const { return slots_.empty(); }

  void add(const std::string& slot, protocol::AnswerKind kind, std::string_view text) {
    if (kind != protocol::kValue && kind != protocol::kError) return;  // nothing reaches the page
    slots_.push_back(slot);
    std::string answer(1, static_cast<char>('0' + kind));
    answer.append(text);
    answers_.push_back(std::move(answer));
  }

  void deliver(JSCValue* done) const {
    if (empty() || !done || !jsc_value_is_function(done)) return;
    JSCContext* context = jsc_value_get_context(done);
    const auto slots = adopt(jsc_value_new_array_from_strv(context, strv(slots_).data()));
    const auto answers = adopt(jsc_value_new_array_from_strv(context, strv(answers_).data()));
    const auto result = adopt(jsc_value_function_call(done, JSC_TYPE_VALUE, slots.get(),
                                                      JSC_TYPE_VALUE, answers.get(), G_TYPE_NONE));
  }

 private:
  static std::vector<const char*> strv(const std::vector<std::string>& strings) {
    std::vector<const char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const auto& text : strings) pointers.push_back(text.c_str());
    pointers.push_back(nullptr);
    return pointers;
  }

  std::vector<std::string> slots_;
  std::vector<std::string> answers_;
};

// The calls of one message waiting for its reply, or one call waiting for its wait's reply.
struct Waiting {
  GObjectPtr<JSCValue> done;
  std::vector<std::string> slots;
};

void answer_all(const Waiting& waiting, const char* text) {
  Answers answers;
  for (const auto& slot : waiting.slots) answers.add(slot, protocol::kError, text);
  answers.deliver(waiting.done.get());
}

// The reply to a wait: the answer of the one call it names.
void on_wait_answer(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Waiting> waiting(static_cast<Waiting*>(data));  // what wait_for gave
  GError* failure = nullptr;
  const auto reply =
      adopt(webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &failure));
  const GErrorPtr error(failure);
  if (!reply) return answer_all(*waiting, "the shell did not answer the call");
  GVariant* parameters = webkit_user_message_get_parameters(reply.get());
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(protocol::kAnswerType))) {
    return answer_all(*waiting, "the shell's answer was malformed");
  }
  guint kind = protocol::kError;
  const char* text = nullptr;
  g_variant_get(parameters, "(u&s)", &kind, &text);
  Answers answers;
  answers.add(waiting->slots.front(), static_cast<protocol::AnswerKind>(kind), text);
  answers.deliver(waiting->done.get());
}

// Asks for the answer of a call the shell has not answered yet; its reply is that answer.
void wait_for(WebKitWebPage* page, JSCValue* done, const std::string& slot, guint64 ticket) {
  auto waiting = std::make_unique<Waiting>(Waiting{.done = retain(done), .slots = {slot}});
  webkit_web_page_send_message_to_view(
      page, webkit_user_message_new(protocol::kWaitMessage, g_variant_new("(t)", ticket)), nullptr,
      &on_wait_answer, waiting.release());
}

// The reply to a batch: the answers the shell had at once, and tickets for the others.
void on_batch_answer(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Waiting> waiting(static_cast<Waiting*>(data));  // what flush gave
  GError* failure = nullptr;
  const auto reply =
      adopt(webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &failure));
  const GErrorPtr error(failure);
  if (!reply) return answer_all(*waiting, "the shell did not answer the call");
  GVariant* parameters = webkit_user_message_get_parameters(reply.get());
  if (!parameters ||
      !g_variant_is_of_type(parameters, G_VARIANT_TYPE(protocol::kBatchAnswerType)) ||
      g_variant_n_children(parameters) != waiting->slots.size()) {
    return answer_all(*waiting, "the shell's answer was malformed");
  }
  Answers answers;
  for (std::size_t i = 0; i < waiting->slots.size(); i++) {
    guint kind = protocol::kError;
    const char* text = nullptr;
    guint64 ticket = 0;
    g_variant_get_child(parameters, i, "(u&st)", &kind, &text, &ticket);
    if (kind == protocol::kPending) {
      wait_for(WEBKIT_WEB_PAGE(source), waiting->done.get(), waiting->slots[i], ticket);
    } else {
      answers.add(waiting->slots[i], static_cast<protocol::AnswerKind>(kind), text);
    }
  }
  answers.deliver(waiting->done.get());
}

// The calls the module puts into one message. Its cost on this thread is shared by the calls
// of a message, but a message is answered as a whole: with a few messages in flight the shell
// reads one while this thread delivers another's answers and sends the next, where one large
// message would leave each process waiting for the other (the bench's 16 calls in flight went
// fastest in messages of four).
constexpr std::size_t kCallsPerMessage = 4;
static_assert(kCallsPerMessage <= protocol::kMaxBatchCalls);

// The calls of one send gathered into messages: each holds at most kCallsPerMessage calls
// and, unless it holds one call alone, at most kMaxBatchBytes.
class BatchBuilder {
 public:
  BatchBuilder(WebKitWebPage* page, JSCValue* done, std::string origin)
      : page_(page), done_(done), origin_(std::move(origin)) {}
  ~BatchBuilder() { flush(); }
  BatchBuilder(const BatchBuilder&) = delete;
  BatchBuilder& operator=(const BatchBuilder&) = delete;

  void add(std::string slot, GBytes* key, GBytes* cmd, GBytes* args) {
    const std::size_t size = origin_.size() + g_bytes_get_size(key) + g_bytes_get_size(cmd) +
                             g_bytes_get_size(args) + 32;
    if (!slots_.empty() &&
        (slots_.size() == kCallsPerMessage || bytes_ + size > protocol::kMaxBatchBytes)) {
      flush();
    }
    if (slots_.empty()) g_variant_builder_init(&builder_, G_VARIANT_TYPE(protocol::kCallBatchType));
    g_variant_builder_add(&builder_, "(s@ay@ay@ay)", origin_.c_str(), byte_string(key),
                          byte_string(cmd), byte_string(args));
    slots_.push_back(std::move(slot));
    bytes_ += size;
  }

  void flush() {
    if (slots_.empty()) return;
    auto waiting = std::make_unique<Waiting>(Waiting{.done = retain(done_), .slots = {}});
    waiting->slots.swap(slots_);
    bytes_ = 0;
    // The reply comes back on this thread; `done` is kept until then.
    webkit_web_page_send_message_to_view(
        page_, webkit_user_message_new(protocol::kCallMessage, g_variant_builder_end(&builder_)),
        nullptr, &on_batch_answer, waiting.release());
  }

 private:
  WebKitWebPage* page_;
  JSCValue* done_;
  std::string origin_;
  GVariantBuilder builder_;
  std::vector<std::string> slots_;
  std::size_t bytes_ = 0;
};

// The string at `index` of the array `calls`, or nothing.
GObjectPtr<JSCValue> element(JSCValue* calls, guint index) {
  return adopt(jsc_value_object_get_property_at_index(calls, index));
}

// send(calls, done): checks each call's sizes, names the frame's origin once and sends the
// calls to the shell in as few messages as their sizes allow; `done` gets every answer.
void send(JSCValue* calls, JSCValue* done, gpointer data) {
  if (!calls || !jsc_value_is_array(calls)) return;
  const auto length_value = adopt(jsc_value_object_get_property(calls, "length"));
  const auto length = static_cast<guint>(std::max(0, jsc_value_to_int32(length_value.get())));
  auto* sender = static_cast<FrameSender*>(data);
  const auto frame = adopt(static_cast<WebKitFrame*>(g_weak_ref_get(&sender->frame)));
  const auto page = adopt(static_cast<WebKitWebPage*>(g_weak_ref_get(&sender->page)));
  Answers refused;
  const std::string origin =
      frame ? document_origin(frame.get(), sender->world.get()) : std::string();
  const bool has_origin =
      g_utf8_validate(origin.data(), static_cast<gssize>(origin.size()), nullptr);
  {
    BatchBuilder batches(page.get(), done, origin);
    for (guint index = 0; index + 2 < length; index += 3) {
      const std::string slot = std::to_string(index / 3);
      if (!frame || !page) {
        refused.add(slot, protocol::kError, "the frame is gone");
        continue;
      }
      const auto key_bytes = string_bytes(element(calls, index).get(), protocol::kMaxKeyLength * 3);
      const auto cmd_bytes =
          string_bytes(element(calls, index + 1).get(), protocol::kMaxCommandLength * 3);
      if (!key_bytes || !cmd_bytes) {
        refused.add(slot, protocol::kError, "command call with an oversized head refused");
        continue;
      }
      const auto args_bytes =
          string_bytes(element(calls, index + 2).get(), protocol::kMaxArgumentBytes);
      if (!args_bytes) {
        gsize size = 0;
        const auto* name = static_cast<const char*>(g_bytes_get_data(cmd_bytes.get(), &size));
        refused.add(slot, protocol::kError,
                    "Command " + std::string(name ? name : "", size) +
                        ": arguments larger than 1 MiB are refused");
        continue;
      }
      if (!has_origin) {
        refused.add(slot, protocol::kError, "command call without an origin refused");
        continue;
      }
      batches.add(slot, key_bytes.get(), cmd_bytes.get(), args_bytes.get());
    }
  }  // the last batch is sent here
  refused.deliver(done);
}

// Takes the FrameSender back from the engine when the function is collected.
void release_sender(gpointer data) {
  const std::unique_ptr<FrameSender> owned(static_cast<FrameSender*>(data));
}

}  // namespace

void install_frame_sender(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame) {
  const auto context = adopt(webkit_frame_get_js_context_for_script_world(frame, world));
  if (!context) return;
  const auto global = adopt(jsc_context_get_global_object(context.get()));
  // A window object kept for the frame's next document (from its first, empty one to a page of
  // the same origin) keeps the function it was given first, before any script of this world ran.
  if (jsc_value_object_has_property(global.get(), protocol::kSendFunction)) return;
  auto sender = std::make_unique<FrameSender>(world, page, frame);
  // The function owns its FrameSender; the engine frees it with the function.
  const auto function = adopt(jsc_value_new_function(
      context.get(), protocol::kSendFunction, G_CALLBACK(&send), sender.release(), &release_sender,
      G_TYPE_NONE, 2, JSC_TYPE_VALUE, JSC_TYPE_VALUE));
  jsc_value_object_define_property_data(global.get(), protocol::kSendFunction,
                                        static_cast<JSCValuePropertyFlags>(0), function.get());
}

}  // namespace velmo::shell::gtk
