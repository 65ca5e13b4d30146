/*
 * Carries the optional page settings over one by one; a setting absent from the definition leaves
 * its field at the default.
 */
#include "shell/policy/page_security.h"

#include <variant>

namespace velmo::shell {
namespace {

std::string policy_text(const definition::ContentSecurityPolicy& policy) {
  if (const auto* text = std::get_if<std::string>(&policy)) return *text;
  std::string joined;
  // Directives are separated by "; " and sources by a space: default-src with 'self' and data:,
  // then img-src with *, gives "default-src 'self' data:; img-src *".
  for (const auto& [directive, sources] : std::get<1>(policy)) {
    if (!joined.empty()) joined += "; ";
    joined += directive;
    for (const auto& source : sources) joined += " " + source;
  }
  return joined;
}

}  // namespace

content::PageSecurity page_security(const definition::SecuritySettings& security) {
  content::PageSecurity page;
  if (security.csp) page.content_security_policy = policy_text(*security.csp);
  if (security.response_headers) {
    std::vector<content::HttpHeader> headers;
    for (const auto& [name, value] : *security.response_headers) headers.push_back({name, value});
    page.response_headers = std::move(headers);
  }
  return page;
}

}  // namespace velmo::shell
