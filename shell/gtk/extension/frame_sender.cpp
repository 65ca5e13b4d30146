#include "shell/gtk/extension/frame_sender.h"

#include <memory>
#include <string>
#include <string_view>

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

void answer(JSCValue* done, protocol::AnswerKind kind, const char* text) {
  if (!done || !jsc_value_is_function(done)) return;
  const auto result = adopt(
      jsc_value_function_call(done, G_TYPE_UINT, static_cast<guint>(kind), G_TYPE_STRING, text,
                              G_TYPE_NONE));
}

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

void on_answer(GObject* source, GAsyncResult* result, gpointer data) {
  const auto done = adopt(static_cast<JSCValue*>(data));  // the reference send() gave
  GError* failure = nullptr;
  const auto reply = adopt(
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &failure));
  const GErrorPtr error(failure);
  if (!reply) return answer(done.get(), protocol::kError, "the shell did not answer the call");
  GVariant* parameters = webkit_user_message_get_parameters(reply.get());
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(protocol::kAnswerType))) {
    return answer(done.get(), protocol::kError, "the shell's answer was malformed");
  }
  guint kind = protocol::kError;
  const char* text = nullptr;
  g_variant_get(parameters, "(u&s)", &kind, &text);
  answer(done.get(), static_cast<protocol::AnswerKind>(kind), text);
}

// send(key, cmd, args, done): checks the sizes, names the frame's origin and sends the call to
// the shell; `done` is called once with its answer.
void send(JSCValue* key, JSCValue* cmd, JSCValue* args, JSCValue* done, gpointer data) {
  auto* sender = static_cast<FrameSender*>(data);
  const auto frame = adopt(static_cast<WebKitFrame*>(g_weak_ref_get(&sender->frame)));
  const auto page = adopt(static_cast<WebKitWebPage*>(g_weak_ref_get(&sender->page)));
  if (!frame || !page) return answer(done, protocol::kError, "the frame is gone");

  const auto key_bytes = string_bytes(key, protocol::kMaxKeyLength * 3);
  const auto cmd_bytes = string_bytes(cmd, protocol::kMaxCommandLength * 3);
  if (!key_bytes || !cmd_bytes) {
    return answer(done, protocol::kError, "command call with an oversized head refused");
  }
  const auto args_bytes = string_bytes(args, protocol::kMaxArgumentBytes);
  if (!args_bytes) {
    gsize size = 0;
    const auto* name = static_cast<const char*>(g_bytes_get_data(cmd_bytes.get(), &size));
    const std::string text = "Command " + std::string(name ? name : "", size) +
                             ": arguments larger than 1 MiB are refused";
    return answer(done, protocol::kError, text.c_str());
  }
  const std::string origin = document_origin(frame.get(), sender->world.get());
  if (!g_utf8_validate(origin.data(), static_cast<gssize>(origin.size()), nullptr)) {
    return answer(done, protocol::kError, "command call without an origin refused");
  }
  GVariant* parameters =
      g_variant_new("(s@ay@ay@ay)", origin.c_str(), byte_string(key_bytes.get()),
                    byte_string(cmd_bytes.get()), byte_string(args_bytes.get()));
  // The reply comes back on this thread; `done` is kept until then.
  webkit_web_page_send_message_to_view(page.get(),
                                       webkit_user_message_new(protocol::kCallMessage, parameters),
                                       nullptr, &on_answer, retain(done).release());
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
      context.get(), protocol::kSendFunction, G_CALLBACK(&send), sender.release(),
      &release_sender, G_TYPE_NONE, 4,
      JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE));
  jsc_value_object_define_property_data(global.get(), protocol::kSendFunction,
                                        static_cast<JSCValuePropertyFlags>(0), function.get());
}

}  // namespace velmo::shell::gtk
