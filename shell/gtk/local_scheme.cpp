/*
 * Answers requests for the shell's own scheme from the embedded asset table. A request passes
 * three gates in on_request(): its address must be of the local origin, the asking page must be
 * the local origin's own, and the path must resolve to an asset. The first and last failures get a
 * 404, the middle one a network error. Refusals by from_own_page() go through the throttle in
 * refusals_, whose remaining count the destructor writes out.
 */
#include "shell/gtk/local_scheme.h"

#include <libsoup/soup.h>

#include <optional>
#include <string_view>
#include <variant>

#include "access/classify_origin.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/scheme_response.h"
#include "shell/policy/local_request.h"
#include "shell/policy/log_address.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

// Only "velmo://localhost" is the shell's origin, by the same rule that places a command
// call; any other host of the scheme serves nothing.
bool is_local_origin(const char* uri) {
  // Built on the first call and reused, as the scheme is fixed.
  static const auto rules = access::LocalOriginRules::custom_scheme_form(kAssetScheme);
  const auto origin = access::classify_origin(uri ? uri : "", rules);
  return origin && std::holds_alternative<access::LocalOrigin>(*origin);
}

// Keeps a header that is absent (nullopt) apart from one that is present but empty. The view
// points into the headers' own storage, so it must not outlive them.
std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  if (!value) return std::nullopt;
  return std::string_view(value);
}

// Error answers carry the same extra headers that content::local_answer_headers() lists, with the
// given text as body.
void answer_error(WebKitURISchemeRequest* request, unsigned status, std::string body) {
  SchemeResponse response;
  response.status = status;
  response.body = std::move(body);
  for (const auto& extra : content::local_answer_headers())
    response.headers.emplace_back(extra.name, extra.value);
  finish_request(request, response);
}

}  // namespace

LocalScheme::LocalScheme(const content::EmbeddedAssetTable& assets, content::PageSecurity security,
                         CommittedPage committed_page)
    : assets_(assets), security_(std::move(security)), committed_page_(std::move(committed_page)) {}

LocalScheme::~LocalScheme() {
  // Refusals that were counted but not yet logged would otherwise be lost at shutdown.
  if (auto count = refusals_.flush(std::nullopt)) log::warning(*count);
}

void LocalScheme::register_on(WebKitWebContext* context) {
  // WebKit keeps the bare `this` and gets no destroy callback, so this object must outlive the
  // context's use of the scheme.
  webkit_web_context_register_uri_scheme(context, kAssetScheme, &LocalScheme::on_request, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Marks the scheme as secure only. Unlike the command scheme it is not registered as
  // CORS-enabled, since other origins are not meant to read from it.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
}

bool LocalScheme::from_own_page(WebKitURISchemeRequest* request) {
  // The request names no frame; its web view tells which page is on screen, and its headers,
  // set by the engine (no script may set Origin, Referer or Sec-Fetch-*), which document asks.
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* address = webkit_uri_scheme_request_get_uri(request);
  const char* loading = view ? webkit_web_view_get_uri(view) : nullptr;
  // The committed page and the view's current address can differ: during a navigation WebKit
  // already reports the address being loaded. Both are passed on, so that a first load, with
  // nothing committed yet, can be told from a request by the page on screen.
  const std::string committed = view && committed_page_ ? committed_page_(view) : std::string();
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const auto decision =
      decide_local_request(kLocalOrigin, {.address = address ? address : "",
                                          .committed_page = committed,
                                          .loading_page = loading ? loading : "",
                                          .origin = header(headers, "Origin"),
                                          .referrer = header(headers, "Referer"),
                                          .fetch_site = header(headers, "Sec-Fetch-Site")});
  if (decision.serve) return true;
  const std::string asking = committed.empty() ? "no page" : address_for_log(committed);
  // The throttle decides what is written now: the loop may log several lines or none. The page's
  // address goes through address_for_log() first.
  for (std::string& line :
       refusals_.note("request for " + std::string(kLocalOrigin) + " refused (the page on " +
                          "screen is " + asking + "): " + std::string(decision.reason),
                      LogThrottle::Clock::now())) {
    log::warning(line);
  }
  const auto shown = [](std::optional<std::string_view> value) {
    return value ? std::string(*value) : std::string("none");
  };
  // The details behind the decision go to the debug level, one line per refusal and outside the
  // throttle, with "none" for a header that was not sent.
  log::debug(std::string("refused local request: ") + (address ? address : "") + " (Origin " +
             shown(header(headers, "Origin")) + ", Referer " + shown(header(headers, "Referer")) +
             ", Sec-Fetch-Site " + shown(header(headers, "Sec-Fetch-Site")) + ")");
  return false;
}

void LocalScheme::on_request(WebKitURISchemeRequest* request, gpointer self) {
  auto& scheme = *static_cast<LocalScheme*>(self);
  if (!is_local_origin(webkit_uri_scheme_request_get_uri(request))) {
    return answer_error(request, 404, "no such page");
  }
  if (!scheme.from_own_page(request)) {
    // A network error, not an answer: an answer of any status would still settle another
    // origin's no-cors fetch (opaque), and the engine applies no resource policy to this scheme.
    const GErrorPtr refused(g_error_new_literal(
        G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED,
        "the shell's local pages are served to the local origin's own pages only"));
    webkit_uri_scheme_request_finish_error(request, refused.get());
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  // An unknown path is reported with the resolver's own error text. A null path is looked up as
  // empty text.
  auto served = content::resolve_asset(scheme.assets_, path ? path : "", scheme.security_);
  if (!served) return answer_error(request, 404, served.error());
  SchemeResponse response;
  response.content_type = served->content_type;
  response.body.assign(served->bytes.begin(), served->bytes.end());
  // Set only when the resolver supplies a policy for this asset; the other headers are added in
  // either case.
  if (served->content_security_policy) {
    response.headers.emplace_back("Content-Security-Policy", *served->content_security_policy);
  }
  for (const auto& header : served->headers)
    response.headers.emplace_back(header.name, header.value);
  finish_request(request, response);
}

}  // namespace velmo::shell::gtk
