#include "shell/gtk/ipc_scheme.h"

#include <libsoup/soup.h>

#include <string_view>
#include <utility>
#include <vector>

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/scheme_response.h"

namespace velmo::shell::gtk {
namespace {

// Bytes asked of the body stream per main-loop turn.
constexpr gsize kReadChunk = 64 * 1024;
// How often the count of held-back key-mismatch lines is written.
constexpr guint kLogFlushSeconds = 60;

using Headers = std::vector<std::pair<std::string, std::string>>;

// The calling origin may read every answer, refusals included, so the page learns why.
Headers cors_headers(std::string_view origin) {
  if (origin.empty()) return {};
  return {{"Access-Control-Allow-Origin", std::string(origin)}, {"Vary", "Origin"}};
}

SchemeResponse text_response(unsigned status, std::string text, Headers headers) {
  SchemeResponse response;
  response.status = status;
  response.body = std::move(text);
  response.headers = std::move(headers);
  return response;
}

SchemeResponse answer_response(const CommandResult& result, Headers headers) {
  if (!result) return text_response(400, result.error(), std::move(headers));
  SchemeResponse response;
  response.headers = std::move(headers);
  response.content_type = "application/json";
  response.body = result->dump();
  return response;
}

}  // namespace

// The admitted calls whose body is being read or whose answer is awaited. Lives and is used
// on the main thread only, so every engine request is released there.
class PendingCalls : public std::enable_shared_from_this<PendingCalls> {
 public:
  explicit PendingCalls(CommandBridge& bridge) : bridge_(bridge) {}

  void start(WebKitURISchemeRequest* request, AdmittedCall admitted, Headers headers) {
    const std::uint64_t id = next_id_++;
    Call& call = calls_[id];
    call.request = retain(request);
    call.stream = adopt(webkit_uri_scheme_request_get_http_body(request));
    call.admitted = std::move(admitted);
    call.headers = std::move(headers);
    if (!call.stream) return hand_over(id);
    read_next(id);
  }

 private:
  struct Call {
    GObjectPtr<WebKitURISchemeRequest> request;
    GObjectPtr<GInputStream> stream;
    std::string body;
    AdmittedCall admitted;
    Headers headers;
  };
  struct ReadContext {
    std::weak_ptr<PendingCalls> calls;
    std::uint64_t id;
  };

  void read_next(std::uint64_t id) {
    Call& call = calls_.at(id);
    auto context = std::make_unique<ReadContext>(ReadContext{weak_from_this(), id});
    // The callback runs exactly once and takes the context back.
    g_input_stream_read_bytes_async(call.stream.get(), kReadChunk, G_PRIORITY_DEFAULT, nullptr,
                                    &PendingCalls::on_read, context.release());
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<ReadContext> context(static_cast<ReadContext*>(data));
    GError* raw_error = nullptr;
    GBytesPtr bytes(g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &raw_error));
    const GErrorPtr error(raw_error);
    if (auto calls = context->calls.lock()) calls->on_chunk(context->id, bytes.get());
  }

  void on_chunk(std::uint64_t id, GBytes* bytes) {
    const auto found = calls_.find(id);
    if (found == calls_.end()) return;
    Call& call = found->second;
    if (!bytes) {
      return finish(
          id, text_response(400,
                            "Command " + call.admitted.identifier + ": arguments could not be read",
                            call.headers));
    }
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    if (size == 0) return hand_over(id);
    call.body.append(data, size);
    if (auto refusal = check_argument_size(call.admitted.identifier, call.body.size())) {
      // The rest is never read; finishing the request lets the engine drop it.
      return finish(id, text_response(refusal->status, std::move(refusal->text), call.headers));
    }
    read_next(id);
  }

  // The body is complete: the workers read it and run the handler.
  void hand_over(std::uint64_t id) {
    Call& call = calls_.at(id);
    call.stream.reset();
    AdmittedCall admitted = std::move(call.admitted);
    std::string body = std::exchange(call.body, std::string());
    // `call` may be gone once run() returns: a refused hand-over is answered at once.
    bridge_.run(std::move(admitted), std::move(body), responder(id));
  }

  Responder responder(std::uint64_t id) {
    return [calls = weak_from_this(), id](CommandResult result) {
      run_on_main_thread([calls, id, result = std::move(result)] {
        if (auto pending = calls.lock()) pending->answer(id, result);
      });
    };
  }

  void answer(std::uint64_t id, const CommandResult& result) {
    const auto found = calls_.find(id);
    if (found == calls_.end()) return;
    finish(id, answer_response(result, found->second.headers));
  }

  void finish(std::uint64_t id, const SchemeResponse& response) {
    auto node = calls_.extract(id);
    if (node.empty()) return;
    finish_request(node.mapped().request.get(), response);
  }

  CommandBridge& bridge_;
  std::map<std::uint64_t, Call> calls_;
  std::uint64_t next_id_ = 1;
};

IpcScheme::IpcScheme(CommandBridge& bridge, LabelLookup labels)
    : bridge_(bridge),
      labels_(std::move(labels)),
      pending_(std::make_shared<PendingCalls>(bridge)) {
  log_flush_source_ = g_timeout_add_seconds(
      kLogFlushSeconds,
      [](gpointer data) -> gboolean {
        static_cast<CommandBridge*>(data)->flush_log();
        return G_SOURCE_CONTINUE;
      },
      &bridge_);
}

IpcScheme::~IpcScheme() {
  if (log_flush_source_ != 0) g_source_remove(log_flush_source_);
}

void IpcScheme::register_on(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kIpcScheme, &IpcScheme::on_request, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure, or fetches from https pages are blocked as mixed content; CORS-enabled so that
  // pages of any origin may reach it (the shell decides per call).
  webkit_security_manager_register_uri_scheme_as_secure(security, kIpcScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kIpcScheme);
}

void IpcScheme::on_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<IpcScheme*>(self)->handle(request);
}

void IpcScheme::handle(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  const RequestHead head{method ? method : "", origin ? origin : "", path ? path : ""};
  Headers cors = cors_headers(head.origin);

  auto call = parse_request_head(head);
  if (!call) {
    return finish_request(
        request, text_response(call.error().status, std::move(call.error().text), std::move(cors)));
  }
  auto labels = labels_(webkit_uri_scheme_request_get_web_view(request));
  if (!labels) {
    return finish_request(
        request,
        text_response(403, "command call from an unknown web view refused", std::move(cors)));
  }
  // The body is not looked at before every check has passed.
  CheckedCall checked = bridge_.check(*call, *labels);
  if (std::holds_alternative<DroppedCall>(checked)) {
    // Nothing reaches the page; the transport is told so that it lets the call go.
    return finish_request(request, text_response(204, "", std::move(cors)));
  }
  if (auto* refusal = std::get_if<Refusal>(&checked)) {
    return finish_request(
        request, text_response(refusal->status, std::move(refusal->text), std::move(cors)));
  }
  pending_->start(request, std::move(std::get<AdmittedCall>(checked)), std::move(cors));
}

}  // namespace velmo::shell::gtk
