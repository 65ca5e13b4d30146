#include "shell/gtk/ipc_scheme.h"

#include <libsoup/soup.h>

#include <memory>
#include <string_view>

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/scheme_response.h"

namespace velmo::shell::gtk {
namespace {

// Larger calls are refused rather than read into memory.
constexpr gsize kMaxCallBytes = 16 * 1024 * 1024;

std::optional<std::string> read_body(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream) return std::string();
  auto owned = adopt(stream);
  std::string body;
  char chunk[16 * 1024];
  while (true) {
    gsize read = 0;
    GError* raw_error = nullptr;
    if (!g_input_stream_read_all(owned.get(), chunk, sizeof chunk, &read, nullptr, &raw_error)) {
      GErrorPtr error(raw_error);
      return std::nullopt;
    }
    body.append(chunk, read);
    if (body.size() > kMaxCallBytes) return std::nullopt;
    if (read < sizeof chunk) return body;
  }
}

std::string command_from_path(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::string_view text = path ? path : "";
  if (!text.empty() && text.front() == '/') text.remove_prefix(1);
  GCharPtr decoded(g_uri_unescape_string(std::string(text).c_str(), nullptr));
  return decoded ? std::string(decoded.get()) : std::string();
}

SchemeResponse refusal(unsigned status, std::string text) {
  SchemeResponse response;
  response.status = status;
  response.body = std::move(text);
  return response;
}

}  // namespace

IpcScheme::IpcScheme(CommandBridge& bridge, LabelLookup labels)
    : bridge_(bridge), labels_(std::move(labels)) {}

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
  if (!method || std::string_view(method) != "POST") {
    finish_request(request, refusal(405, "command calls must be POST requests"));
    return;
  }
  // The engine sets Origin for the calling frame; a page cannot. Without one (or with the
  // opaque "null" of a sandboxed frame) nobody can say who is calling.
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin_header = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  const std::string origin = origin_header ? origin_header : "";
  if (origin.empty() || origin == "null") {
    finish_request(request, refusal(403, "command call without an origin refused"));
    return;
  }
  auto labels = labels_(webkit_uri_scheme_request_get_web_view(request));
  if (!labels) {
    finish_request(request, refusal(403, "command call from an unknown web view refused"));
    return;
  }
  auto body = read_body(request);
  if (!body) {
    finish_request(request, refusal(413, "command call too large or unreadable"));
    return;
  }
  const auto newline = body->find('\n');
  BridgeCall call{
      .key = body->substr(0, newline),
      .identifier = command_from_path(request),
      .args_text = newline == std::string::npos ? std::string("{}") : body->substr(newline + 1),
      .window_label = labels->window,
      .webview_label = labels->webview,
      .origin = origin,
  };

  // The responder may run on any thread; the request is finished on the main thread.
  std::shared_ptr<WebKitURISchemeRequest> held = retain(request);
  const std::vector<std::pair<std::string, std::string>> cors = {
      {"Access-Control-Allow-Origin", origin}, {"Vary", "Origin"}};
  auto respond = [held, cors](CommandResult result) {
    run_on_main_thread([held, cors, result = std::move(result)] {
      SchemeResponse response;
      response.headers = cors;
      if (result) {
        response.content_type = "application/json";
        response.body = result->dump();
      } else {
        response.status = 400;
        response.body = result.error();
      }
      finish_request(held.get(), response);
    });
  };
  if (bridge_.dispatch(std::move(call), respond) == DispatchOutcome::kDropped) {
    // Nothing reaches the page; the transport is told so that it lets the call go.
    SchemeResponse dropped;
    dropped.status = 204;
    dropped.headers = cors;
    finish_request(request, dropped);
  }
}

}  // namespace velmo::shell::gtk
