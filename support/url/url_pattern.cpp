/*
 * Compiles URL patterns into eight component matchers and runs them against URLs. Text is parsed
 * into a URL, a Url is read through its record and a PatternInit is processed, and each route ends
 * in a MatchInput of eight plain strings. From there, test gives a yes or no and exec gives the
 * captured groups. Input that cannot become a MatchInput counts as no match, while compile hands
 * its failures back as error text.
 */
#include "support/url/url_pattern.h"

#include <array>

#include "support/url/pattern_canonicalize.h"
#include "support/url/pattern_component.h"
#include "support/url/pattern_init.h"
#include "support/url/url_record.h"

namespace velmo::url {

using detail::PatternComponent;

struct UrlPattern::Compiled {
  // Both this struct and its initialiser in compile go by position, and all fields share one type,
  // so a changed order would still build but pair patterns with the wrong URL parts.
  PatternComponent protocol, username, password, hostname, port, pathname, search, hash;
};

namespace {

constexpr std::array<std::string_view, 6> kSpecialSchemes{"ftp",   "file", "http",
                                                          "https", "ws",   "wss"};

// Tests the compiled protocol pattern, not its text, because a pattern can cover several schemes.
// For example, http{s}? matches "http" and "*" already matches "ftp", so compile treats both as
// special.
bool matches_special_scheme(const PatternComponent& protocol) {
  for (std::string_view scheme : kSpecialSchemes) {
    if (protocol.matches(scheme)) return true;
  }
  return false;
}

// The opening bracket may stand alone, inside a group or behind an escape: [, {[ or \[. The size
// check keeps hostname[1] in range, so a lone "[" is not taken as IPv6.
bool is_ipv6_pattern(std::string_view hostname) {
  if (hostname.size() < 2) return false;
  return hostname[0] == '[' || ((hostname[0] == '{' || hostname[0] == '\\') && hostname[1] == '[');
}

// The eight component values a URL or a processed init offers to the matcher.
struct MatchInput {
  std::string protocol, username, password, hostname, port, pathname, search, hash;
};

// An absent host, port, query or fragment becomes an empty string, so a pattern cannot tell a
// missing query from an empty one. The values must follow the field order of MatchInput.
MatchInput from_url(const Url& url) {
  const Url::Record& r = url.record();
  return {r.scheme,
          r.username,
          r.password,
          r.host.value_or(""),
          r.port ? std::to_string(*r.port) : "",
          r.serialize_path(),
          r.query.value_or(""),
          r.fragment.value_or("")};
}

std::optional<MatchInput> from_init(const PatternInit& init) {
  // The kUrl mode has to leave all eight components set, because they are dereferenced below
  // without a check. The error text is dropped, since the callers report only a missing match.
  auto processed = detail::process_init(init, detail::InitType::kUrl);
  if (!processed) return std::nullopt;
  return MatchInput{*processed->protocol, *processed->username, *processed->password,
                    *processed->hostname, *processed->port,     *processed->pathname,
                    *processed->search,   *processed->hash};
}

std::optional<MatchInput> from_string(std::string_view input,
                                      std::optional<std::string_view> base) {
  // Declared outside the if block because the second parse receives a pointer to it.
  std::optional<Url> base_url;
  if (base) {
    auto parsed = parse(*base);
    // A base that does not parse ends the match, even if the input is a complete URL by itself.
    if (!parsed) return std::nullopt;
    base_url = std::move(*parsed);
  }
  auto url = parse(input, base_url ? &*base_url : nullptr);
  if (!url) return std::nullopt;
  return from_url(*url);
}

bool test(const UrlPattern::Compiled& c, const MatchInput& in) {
  // Cheapest and most selective components first.
  return c.protocol.matches(in.protocol) && c.hostname.matches(in.hostname) &&
         c.port.matches(in.port) && c.pathname.matches(in.pathname) &&
         c.username.matches(in.username) && c.password.matches(in.password) &&
         c.search.matches(in.search) && c.hash.matches(in.hash);
}

std::optional<MatchResult> exec(const UrlPattern::Compiled& c, const MatchInput& in) {
  MatchResult result;
  // Each step ties a component to its input and to its slot in result, so the loop fills result in
  // place. Unlike test, the order here is simply that of the fields; all eight must match either
  // way.
  const std::array<std::tuple<const PatternComponent*, const std::string*, ComponentResult*>, 8>
      steps{{{&c.protocol, &in.protocol, &result.protocol},
             {&c.username, &in.username, &result.username},
             {&c.password, &in.password, &result.password},
             {&c.hostname, &in.hostname, &result.hostname},
             {&c.port, &in.port, &result.port},
             {&c.pathname, &in.pathname, &result.pathname},
             {&c.search, &in.search, &result.search},
             {&c.hash, &in.hash, &result.hash}}};
  for (const auto& [component, value, out] : steps) {
    auto matched = component->exec(*value);
    // One failing component discards the groups gathered so far, so callers get a full result or
    // nothing.
    if (!matched) return std::nullopt;
    *out = std::move(*matched);
  }
  return result;
}

}  // namespace

UrlPattern::UrlPattern(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}

// The steps depend on their order: gaps are filled before anything is dereferenced, the default
// port is blanked before the port is compiled, and the protocol is compiled before the pathname,
// which needs it. The first component to fail supplies the error.
std::expected<UrlPattern, std::string> UrlPattern::compile(const PatternInit& init,
                                                           const PatternOptions& options) {
  auto processed = detail::process_init(init, detail::InitType::kPattern);
  if (!processed) return std::unexpected(processed.error());
  PatternInit& p = *processed;
  for (auto* value : {&p.protocol, &p.username, &p.password, &p.hostname, &p.port, &p.pathname,
                      &p.search, &p.hash}) {
    // Only components still absent after processing become wildcards; one set to an empty string
    // stays empty.
    if (!*value) *value = "*";
  }
  // URL records leave out a scheme's default port, so protocol https with port 443 would match
  // nothing unless the port became empty. The default_port check guards the dereference for
  // "file", which is special but has none.
  if (detail::is_special_scheme_name(*p.protocol) && default_port(*p.protocol) &&
      *p.port == std::to_string(*default_port(*p.protocol)))
    p.port = "";

  const detail::ComponentOptions plain{};
  const detail::ComponentOptions hostname_options{".", "", false};
  // Case folding reaches only pathname, search and hash; the other components ignore the caller's
  // ignore_case setting.
  const detail::ComponentOptions case_options{"", "", options.ignore_case};
  const detail::ComponentOptions pathname_options{"/", "/", options.ignore_case};

  auto protocol = PatternComponent::compile(*p.protocol, detail::canonicalize_protocol, plain);
  if (!protocol) return std::unexpected(protocol.error());
  auto username = PatternComponent::compile(*p.username, detail::canonicalize_username, plain);
  if (!username) return std::unexpected(username.error());
  auto password = PatternComponent::compile(*p.password, detail::canonicalize_password, plain);
  if (!password) return std::unexpected(password.error());
  auto hostname =
      PatternComponent::compile(*p.hostname,
                                is_ipv6_pattern(*p.hostname) ? detail::canonicalize_ipv6_hostname
                                                             : detail::canonicalize_hostname,
                                hostname_options);
  if (!hostname) return std::unexpected(hostname.error());
  auto port = PatternComponent::compile(
      *p.port, [](std::string_view v) { return detail::canonicalize_port(v); }, plain);
  if (!port) return std::unexpected(port.error());
  // Special schemes have paths split by "/", so their pathname gets the "/" options and path
  // canonicalisation. Patterns that match no special scheme get the opaque form, without a
  // separator.
  const bool special = matches_special_scheme(*protocol);
  auto pathname = special ? PatternComponent::compile(*p.pathname, detail::canonicalize_pathname,
                                                      pathname_options)
                          : PatternComponent::compile(
                                *p.pathname, detail::canonicalize_opaque_pathname, case_options);
  if (!pathname) return std::unexpected(pathname.error());
  auto search = PatternComponent::compile(*p.search, detail::canonicalize_search, case_options);
  if (!search) return std::unexpected(search.error());
  auto hash = PatternComponent::compile(*p.hash, detail::canonicalize_hash, case_options);
  if (!hash) return std::unexpected(hash.error());

  return UrlPattern(std::make_shared<const Compiled>(Compiled{
      std::move(*protocol), std::move(*username), std::move(*password), std::move(*hostname),
      std::move(*port), std::move(*pathname), std::move(*search), std::move(*hash)}));
}

std::string UrlPattern::protocol() const { return compiled_->protocol.pattern_string(); }
std::string UrlPattern::username() const { return compiled_->username.pattern_string(); }
std::string UrlPattern::password() const { return compiled_->password.pattern_string(); }
std::string UrlPattern::hostname() const { return compiled_->hostname.pattern_string(); }
std::string UrlPattern::port() const { return compiled_->port.pattern_string(); }
std::string UrlPattern::pathname() const { return compiled_->pathname.pattern_string(); }
std::string UrlPattern::search() const { return compiled_->search.pattern_string(); }
std::string UrlPattern::hash() const { return compiled_->hash.pattern_string(); }

bool UrlPattern::has_regexp_groups() const {
  const Compiled& c = *compiled_;
  for (const auto* component : {&c.protocol, &c.username, &c.password, &c.hostname, &c.port,
                                &c.pathname, &c.search, &c.hash}) {
    if (component->has_regexp_groups()) return true;
  }
  return false;
}

bool UrlPattern::matches(std::string_view url, std::optional<std::string_view> base) const {
  const auto input = from_string(url, base);
  return input && test(*compiled_, *input);
}

bool UrlPattern::matches(const Url& url) const { return test(*compiled_, from_url(url)); }

bool UrlPattern::matches(const PatternInit& input) const {
  const auto values = from_init(input);
  return values && test(*compiled_, *values);
}

std::optional<MatchResult> UrlPattern::exec(std::string_view url,
                                            std::optional<std::string_view> base) const {
  const auto input = from_string(url, base);
  if (!input) return std::nullopt;
  // The qualifier is needed because plain exec would find the member functions first. The string
  // parameter named url does not interfere, since a name before :: is looked up only among
  // namespaces and types.
  return url::exec(*compiled_, *input);
}

std::optional<MatchResult> UrlPattern::exec(const Url& url) const {
  return url::exec(*compiled_, from_url(url));
}

std::optional<MatchResult> UrlPattern::exec(const PatternInit& input) const {
  const auto values = from_init(input);
  if (!values) return std::nullopt;
  return url::exec(*compiled_, *values);
}

}  // namespace velmo::url
