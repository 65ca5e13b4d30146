// WHATWG URL Pattern: constructor-string parsing, compilation and matching.
// Matching runs in time linear in the input's length (no backtracking engine).
#pragma once

#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/url/url.h"

namespace velmo::url {

// The eight components of a pattern, each absent or a pattern string (a URLPatternInit).
struct PatternInit {
  std::optional<std::string> protocol, username, password, hostname, port, pathname, search, hash;
  std::optional<std::string> base_url;
};

// Splits a constructor string ("https://example.com/*") into its components, as the
// standard's constructor-string parser does. `base_url` is used as the init's baseURL.
std::expected<PatternInit, std::string> parse_constructor_string(
    std::string_view pattern, std::optional<std::string_view> base_url = std::nullopt);

struct PatternOptions {
  bool ignore_case = false;
};

// Groups captured by one component: name (or index) to value; absent for an unmatched
// optional group.
using ComponentGroups = std::map<std::string, std::optional<std::string>>;
struct ComponentResult {
  std::string input;
  ComponentGroups groups;
};
struct MatchResult {
  ComponentResult protocol, username, password, hostname, port, pathname, search, hash;
};

class UrlPattern {
 public:
  // Compiles an init; missing components become "*" (or inherit from base_url, as the
  // standard says). Custom regular-expression groups "(...)" are supported in the syntax
  // of the linear-time engine behind the matcher; constructs it cannot run in linear
  // time (look-around, back-references) are refused with an error that names the reason.
  static std::expected<UrlPattern, std::string> compile(const PatternInit& init,
                                                        const PatternOptions& options = {});

  // The component pattern strings after compilation (the URLPattern getters).
  std::string protocol() const;
  std::string username() const;
  std::string password() const;
  std::string hostname() const;
  std::string port() const;
  std::string pathname() const;
  std::string search() const;
  std::string hash() const;

  // test(): true when the URL string (resolved against base when given) matches.
  // A string that does not parse as a URL is no match.
  bool matches(std::string_view url, std::optional<std::string_view> base = std::nullopt) const;
  bool matches(const Url& url) const;
  // exec(): the per-component groups, or nothing when there is no match.
  std::optional<MatchResult> exec(std::string_view url,
                                  std::optional<std::string_view> base = std::nullopt) const;
  std::optional<MatchResult> exec(const Url& url) const;
  // test()/exec() with a URLPatternInit: its components are canonicalised one by one
  // (missing ones are empty, or come from its base_url). An init that does not
  // canonicalise is no match.
  bool matches(const PatternInit& input) const;
  std::optional<MatchResult> exec(const PatternInit& input) const;

  // True when some component uses a custom regular-expression group "(...)".
  bool has_regexp_groups() const;

  struct Compiled;

 private:
  explicit UrlPattern(std::shared_ptr<const Compiled> compiled);
  std::shared_ptr<const Compiled> compiled_;  // shared, read-only, by every copy
};

}  // namespace velmo::url
