/*
 * Answers page loads on the custom scheme from a table of embedded assets. Each request runs to
 * its end in one callback: the URI's origin is checked first, then the path is looked up, and the
 * asset's bytes, type and headers go back in a single response. A wrong origin or a failed lookup
 * ends in a 404 with a short text. Requests change nothing in the object; they only read its table
 * and page security.
 */
#include "shell/gtk/local_scheme.h"

#include <variant>

#include "access/classify_origin.h"
#include "shell/gtk/scheme_response.h"

namespace velmo::shell::gtk {
namespace {

// Only "velmo://localhost" is the shell's origin, by the same rule that places a command
// call; any other host of the scheme serves nothing.
bool is_local_origin(const char* uri) {
  static const auto rules = access::LocalOriginRules::custom_scheme_form(kLocalScheme);
  const auto origin = access::classify_origin(uri ? uri : "", rules);
  return origin && std::holds_alternative<access::LocalOrigin>(*origin);
}

}  // namespace

LocalScheme::LocalScheme(const content::EmbeddedAssetTable& assets, content::PageSecurity security)
    : assets_(assets), security_(std::move(security)) {}

void LocalScheme::register_on(WebKitWebContext* context) {
  // The context gets the bare `this` with no destroy notify, so this object must outlive every
  // request the context can still deliver.
  webkit_web_context_register_uri_scheme(context, kLocalScheme, &LocalScheme::on_request, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kLocalScheme);
}

void LocalScheme::on_request(WebKitURISchemeRequest* request, gpointer self) {
  const auto& scheme = *static_cast<LocalScheme*>(self);
  if (!is_local_origin(webkit_uri_scheme_request_get_uri(request))) {
    SchemeResponse missing;
    missing.status = 404;
    missing.body = "no such page";
    finish_request(request, missing);
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A null path is looked up as empty text; the error's text becomes the 404 body.
  auto served = content::resolve_asset(scheme.assets_, path ? path : "", scheme.security_);
  if (!served) {
    SchemeResponse missing;
    missing.status = 404;
    missing.body = served.error();
    finish_request(request, missing);
    return;
  }
  SchemeResponse response;
  response.content_type = served->content_type;
  response.body.assign(served->bytes.begin(), served->bytes.end());
  if (served->content_security_policy) {
    response.headers.emplace_back("Content-Security-Policy", *served->content_security_policy);
  }
  for (const auto& header : served->headers)
    response.headers.emplace_back(header.name, header.value);
  finish_request(request, response);
}

}  // namespace velmo::shell::gtk
