/*
 * Turns the address reported with a call into a local or remote origin by comparing the parsed URL
 * with lists of the shell's own origins. The two factories each fill one list and leave the others
 * empty; the application's origins have to be added by the caller. Matching any one list makes the
 * page local, and a URL that matches none is remote.
 */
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

// "<scheme>://localhost" exactly: no other host, no port, no user name or password.
bool is_custom_scheme_form(const url::Url& page, const LocalOriginRules& rules) {
  // Compares the parsed parts, so the path and query of the page make no difference.
  return contains(rules.custom_schemes, page.scheme()) && page.hostname() == kCustomSchemeHost &&
         page.port().empty() && page.username().empty() && page.password().empty();
}

}  // namespace

LocalOriginRules LocalOriginRules::localhost_form(std::string_view web_scheme,
                                                  std::string_view asset_scheme,
                                                  const std::vector<std::string>& other_schemes) {
  LocalOriginRules rules;
  const auto served = [&rules, web_scheme](std::string_view name) {
    rules.served_origins.push_back(std::string(web_scheme) + "://" + std::string(name) +
                                   std::string(kLocalhostSuffix));
  };
  served(asset_scheme);
  for (const std::string& scheme : other_schemes) served(scheme);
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
  const std::string origin = page->origin();
  if (contains(rules.served_origins, origin) || is_custom_scheme_form(*page, rules) ||
      contains(rules.application_origins, origin)) {
    return LocalOrigin{};
  }
  // Keeps the full text, not just the origin, because remote grants are matched against the whole
  // URL, path included.
  return RemoteOrigin{std::string(page_url)};
}

}  // namespace velmo::access
