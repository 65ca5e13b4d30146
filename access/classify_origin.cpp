#include "access/classify_origin.h"

#include <algorithm>

#include "support/url/url.h"

namespace velmo::access {
namespace {

constexpr std::string_view kLocalhostSuffix = ".localhost";
// The one host the shell serves its custom scheme under.
constexpr std::string_view kCustomSchemeHost = "localhost";

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::ranges::find(names, name) != names.end();
}

bool is_localhost_form(const url::Url& page, const LocalOriginRules& rules) {
  const std::string scheme = page.scheme();
  if (scheme != "http" && scheme != "https") return false;
  const std::string hostname = page.hostname();
  std::string_view host = hostname;
  if (!host.ends_with(kLocalhostSuffix)) return false;
  host.remove_suffix(kLocalhostSuffix.size());
  return contains(rules.localhost_schemes, host);
}

// "<scheme>://localhost" exactly: no other host, no port, no user name or password.
bool is_custom_scheme_form(const url::Url& page, const LocalOriginRules& rules) {
  return contains(rules.custom_schemes, page.scheme()) && page.hostname() == kCustomSchemeHost &&
         page.port().empty() && page.username().empty() && page.password().empty();
}

}  // namespace

LocalOriginRules LocalOriginRules::localhost_form(std::string asset_scheme,
                                                  std::vector<std::string> other_schemes) {
  LocalOriginRules rules;
  rules.localhost_schemes.push_back(std::move(asset_scheme));
  for (std::string& scheme : other_schemes) rules.localhost_schemes.push_back(std::move(scheme));
  return rules;
}

LocalOriginRules LocalOriginRules::custom_scheme_form(std::string scheme) {
  LocalOriginRules rules;
  rules.custom_schemes.push_back(std::move(scheme));
  return rules;
}

std::expected<CallOrigin, std::string> classify_origin(std::string_view page_url,
                                                       const LocalOriginRules& rules) {
  if (page_url.empty() || page_url == "null") {
    return std::unexpected("the call carries no origin");
  }
  const auto page = url::parse(page_url);
  if (!page) return std::unexpected("the call's origin is no URL: " + page.error());
  if (is_localhost_form(*page, rules) || is_custom_scheme_form(*page, rules) ||
      contains(rules.application_origins, page->origin())) {
    return LocalOrigin{};
  }
  return RemoteOrigin{std::string(page_url)};
}

}  // namespace velmo::access
