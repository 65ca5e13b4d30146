/*
 * Answers the web view's requests for the local origin from the embedded asset table. serve
 * registers the event handler and then the filter that raises the event; the handler passes each
 * request to answer. There the address is checked first, then who started the request, and only
 * then is the path looked up; respond sends the outcome as 200, 403 or 404. The handler reaches
 * the object through a weak lease, which the destructor revokes, and refusals are logged through a
 * throttle, which the destructor flushes.
 */
#include "shell/win32/local_scheme.h"

#include <shlwapi.h>

#include <optional>

#include "shell/policy/local_request.h"
#include "shell/policy/log_address.h"
#include "shell/win32/com_ptr.h"
#include "shell/win32/wide_text.h"
#include "support/log/log.h"
#include "support/url/url.h"

namespace velmo::shell::win32 {
namespace {

// No header collection, an absent header and a failed read all give nullopt, while a header that
// is present but empty gives an empty string.
std::optional<std::string> request_header(ICoreWebView2HttpRequestHeaders* headers,
                                          const wchar_t* name) {
  BOOL present = FALSE;
  if (!headers || FAILED(headers->Contains(name, &present)) || !present) return std::nullopt;
  LPWSTR value = nullptr;
  if (FAILED(headers->GetHeader(name, &value))) return std::nullopt;
  return to_utf8(take(value));
}

// The local origin's error answers carry the same headers as its pages (no other origin may
// use them).
std::string error_headers() {
  // Each further header brings its own CRLF in front, so the block ends without a trailing line
  // break.
  std::string lines = "Content-Type: text/plain; charset=utf-8";
  for (const auto& header : content::local_answer_headers()) {
    lines += "\r\n" + header.name + ": " + header.value;
  }
  return lines;
}

// Builds the response and attaches it to the event. `body` need not outlive the call, because
// SHCreateMemStream copies the bytes into the stream.
void respond(ICoreWebView2Environment* environment,
             ICoreWebView2WebResourceRequestedEventArgs* args, int status,
             const std::wstring& reason, std::string headers, const std::string& body) {
  // The new stream comes with a reference that belongs to the caller, so it is adopted; retaining
  // it would add a second one and leak the stream.
  auto stream = ComPtr<IStream>::adopt(SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()),
                                                         static_cast<UINT>(body.size())));
  ComPtr<ICoreWebView2WebResourceResponse> response;
  const std::wstring wide_headers = to_wide(headers);
  if (SUCCEEDED(environment->CreateWebResourceResponse(stream.get(), status, reason.c_str(),
                                                       wide_headers.c_str(), response.put()))) {
    args->put_Response(response.get());
  }
}

}  // namespace

LocalScheme::LocalScheme(std::string local_origin, const content::EmbeddedAssetTable& assets,
                         content::PageSecurity security)
    : local_origin_(std::move(local_origin)), assets_(assets), security_(std::move(security)) {}

LocalScheme::~LocalScheme() {
  lease_.revoke();
  // A count the throttle still holds would be lost with the object, so it is logged now.
  if (auto count = refusals_.flush(std::nullopt)) log::warning(*count);
}

// The deprecated AddWebResourceRequestedFilter raises the event only for the main frame's and
// its same-origin frames' requests: those of frames nested in another origin's, and of
// workers, would go to the network, where velmo.localhost is this machine and whatever listens
// there would answer as the local page.
bool LocalScheme::serve(ICoreWebView2* view, ICoreWebView2Environment* environment,
                        EventRegistrations& events) {
  // The handler is registered before the filter is added, so the first request the filter lets
  // through already finds it. The lambda retains the environment because answer needs it to create
  // responses for as long as the handler lives.
  const HRESULT watched = events.keep(on_event(
      view, &ICoreWebView2::add_WebResourceRequested, &ICoreWebView2::remove_WebResourceRequested,
      IID_ICoreWebView2WebResourceRequestedEventHandler,
      [owner = lease_.weak(), environment = ComPtr<ICoreWebView2Environment>::retain(environment)](
          ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        if (LocalScheme* self = owner.get(); self && args) {
          self->answer(environment.get(), args);
        }
        return S_OK;
      }));
  if (FAILED(watched)) return false;
  const std::wstring filter = to_wide(local_origin_ + "/*");
  // The filter that takes source kinds belongs to ICoreWebView2_22. On a runtime without that
  // interface serve returns false and does not fall back to the deprecated filter, so the caller
  // must check the result.
  auto view22 = query<ICoreWebView2_22>(view, IID_ICoreWebView2_22);
  return view22 && SUCCEEDED(view22->AddWebResourceRequestedFilterWithRequestSourceKinds(
                       filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                       COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL));
}

// Every request raised here gets an answer: one left without a response would go to the
// network, to whatever listens on this machine.
void LocalScheme::answer(ICoreWebView2Environment* environment,
                         ICoreWebView2WebResourceRequestedEventArgs* args) {
  const std::string refused_text = "refused";
  ComPtr<ICoreWebView2WebResourceRequest> request;
  LPWSTR address = nullptr;
  // Without the request or its address no origin can be checked, so the answer is a refusal.
  if (FAILED(args->get_Request(request.put())) || !request || FAILED(request->get_Uri(&address))) {
    respond(environment, args, 403, L"Forbidden", error_headers(), refused_text);
    return;
  }
  const std::string requested = to_utf8(take(address));
  auto parsed = url::parse(requested);
  // The filter's wildcard is loose; only the exact local origin is the shell's to serve.
  if (!parsed || parsed->origin() != local_origin_) {
    log_refused("a request the local origin's filter caught was refused (" +
                address_for_log(requested) + ")");
    respond(environment, args, 403, L"Forbidden", error_headers(), refused_text);
    return;
  }
  ComPtr<ICoreWebView2HttpRequestHeaders> headers;
  // The result needs no check here: request_header takes a null collection as one without headers,
  // and foreign_initiator then decides with all three values absent.
  request->get_Headers(headers.put());
  const auto fetch_site = request_header(headers.get(), L"Sec-Fetch-Site");
  const auto origin = request_header(headers.get(), L"Origin");
  const auto referrer = request_header(headers.get(), L"Referer");
  // The views point into the three optionals above, which outlive the call below. The parameter is
  // a reference for the same reason: a view into a by-value copy would dangle once the lambda
  // returned.
  const auto view = [](const std::optional<std::string>& value) {
    return value ? std::optional<std::string_view>(*value) : std::nullopt;
  };
  // foreign_initiator gives the reason for a refusal, or nothing when the request may go on. It
  // runs before the lookup, so a refused request gets 403 whether or not its path exists.
  if (const auto why = foreign_initiator(
          local_origin_,
          {.fetch_site = view(fetch_site), .origin = view(origin), .referrer = view(referrer)})) {
    log_refused("a request for the local origin was refused: " + std::string(*why));
    respond(environment, args, 403, L"Forbidden", error_headers(), refused_text);
    return;
  }
  const std::string path = parsed->pathname();
  // On failure the error text becomes the body of the 404.
  auto served = content::resolve_asset(assets_, path, security_);
  if (!served) {
    respond(environment, args, 404, L"Not Found", error_headers(), served.error());
    return;
  }
  std::string lines = "Content-Type: " + served->content_type;
  // The policy is optional and kept apart from the other headers, so the line is left out when the
  // asset has none.
  if (served->content_security_policy) {
    lines += "\r\nContent-Security-Policy: " + *served->content_security_policy;
  }
  for (const auto& header : served->headers) lines += "\r\n" + header.name + ": " + header.value;
  // Building the string from both iterators keeps zero bytes inside a binary asset; a C string
  // would stop at the first.
  respond(environment, args, 200, L"OK", std::move(lines),
          std::string(served->bytes.begin(), served->bytes.end()));
}

// The throttle decides what is written: each line that note returns for this refusal and time
// becomes a warning, so one refusal need not give exactly one log line.
void LocalScheme::log_refused(std::string line) {
  for (const auto& out : refusals_.note(std::move(line), LogThrottle::Clock::now())) {
    log::warning(out);
  }
}

}  // namespace velmo::shell::win32
