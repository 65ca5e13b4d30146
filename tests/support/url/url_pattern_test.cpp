// URL Pattern behaviour the access table relies on: a constructor string with the
// access defaults applied, compiled once and matched against page URLs.
#include "support/url/url_pattern.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velmo::url {
namespace {

// The defaults the access table applies before compiling a remote pattern.
PatternInit with_access_defaults(PatternInit init) {
  if (!init.search || init.search->empty()) init.search = "*";
  if (!init.hash || init.hash->empty()) init.hash = "*";
  // A bare "/" counts as no path given, so a pattern that names only a host covers all its pages
  // and not just the root.
  if (!init.pathname || init.pathname->empty() || *init.pathname == "/") init.pathname = "*";
  return init;
}

// Compiles the text as it stands, without with_access_defaults, so tests using it see the plain
// pattern behaviour.
UrlPattern compile_string(std::string_view text) {
  auto init = parse_constructor_string(text);
  EXPECT_TRUE(init.has_value()) << init.error();
  auto pattern = UrlPattern::compile(*init);
  EXPECT_TRUE(pattern.has_value()) << pattern.error();
  return *pattern;
}

TEST(ConstructorString, SplitsServicePatternIntoComponents) {
  const auto init = parse_constructor_string("https://app.velmo.work/*");
  ASSERT_TRUE(init.has_value()) << init.error();
  EXPECT_EQ(init->protocol, "https");
  EXPECT_EQ(init->hostname, "app.velmo.work");
  // Present but empty, unlike the username, search and hash below, which are absent. The empty
  // port stands for the scheme's default, which is why the OtherPort case with 8443 is refused.
  EXPECT_EQ(init->port, "");
  EXPECT_EQ(init->pathname, "/*");
  EXPECT_FALSE(init->username.has_value());
  EXPECT_FALSE(init->search.has_value());
  EXPECT_FALSE(init->hash.has_value());
}

TEST(ConstructorString, RelativePatternWithoutBaseIsRefused) {
  // Without a protocol or host of its own, the pattern needs a base to take them from.
  EXPECT_FALSE(parse_constructor_string("/just/a/path").has_value());
  const auto with_base = parse_constructor_string("/just/a/path", "https://example.com");
  ASSERT_TRUE(with_base.has_value());
  // The base is kept as text next to the components; parsing the constructor string does not merge
  // it into them.
  EXPECT_EQ(with_base->base_url, "https://example.com");
}

struct MatchCase {
  const char* name;
  const char* url;
  bool admitted;
};

// gtest prints a case by its name, not as the bytes of the struct.
void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.name; }

class ServicePattern : public testing::TestWithParam<MatchCase> {};

// Follows the order the access table uses: split the string, fill in the defaults, then compile.
// Compiling first would be too late, as the defaults change the components that are compiled.
TEST_P(ServicePattern, AdmitsOnlyTheServiceOverHttps) {
  const auto init = parse_constructor_string("https://app.velmo.work/*");
  ASSERT_TRUE(init.has_value());
  const auto pattern = UrlPattern::compile(with_access_defaults(*init));
  ASSERT_TRUE(pattern.has_value()) << pattern.error();
  // Text that is no URL, such as "not a url" or the empty string, must give false here and not an
  // error.
  EXPECT_EQ(pattern->matches(GetParam().url), GetParam().admitted) << GetParam().url;
}

// The refused hosts show that the hostname is matched as a whole: neither a label in front nor a
// suffix behind is let through. In the HostAsUserinfo case the service's name stands before the @
// and is only a user name; the host is evil.com. ":443" is admitted because URL parsing drops the
// default port before matching.
INSTANTIATE_TEST_SUITE_P(
    Urls, ServicePattern,
    testing::Values(MatchCase{"Root", "https://app.velmo.work/", true},
                    MatchCase{"RootWithoutSlash", "https://app.velmo.work", true},
                    MatchCase{"DeepPath", "https://app.velmo.work/a/b/c.html", true},
                    MatchCase{"QueryAndFragment", "https://app.velmo.work/x?y=1#z", true},
                    MatchCase{"DefaultPortWritten", "https://app.velmo.work:443/", true},
                    MatchCase{"UppercaseHost", "https://APP.Velmo.WORK/", true},
                    MatchCase{"Credentials", "https://user:pw@app.velmo.work/", true},
                    MatchCase{"PlainHttp", "http://app.velmo.work/", false},
                    MatchCase{"OtherPort", "https://app.velmo.work:8443/", false},
                    MatchCase{"Subdomain", "https://evil.app.velmo.work/", false},
                    MatchCase{"SuffixHost", "https://app.velmo.work.evil.com/", false},
                    MatchCase{"HostInPath", "https://evil.com/app.velmo.work/", false},
                    MatchCase{"HostAsUserinfo", "https://app.velmo.work@evil.com/", false},
                    MatchCase{"LocalPage", "velmo://localhost/index.html", false},
                    MatchCase{"NotAUrl", "not a url", false}, MatchCase{"Empty", "", false}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST(UrlPatternMatch, ParsedUrlAndStringAgree) {
  const UrlPattern pattern = compile_string("https://app.velmo.work/*");
  const auto url = parse("https://app.velmo.work/inbox");
  ASSERT_TRUE(url.has_value());
  EXPECT_TRUE(pattern.matches(*url));
  EXPECT_TRUE(pattern.matches("inbox", "https://app.velmo.work/"));
}

TEST(UrlPatternMatch, CopiesShareOneCompiledPattern) {
  const UrlPattern pattern = compile_string("https://app.velmo.work/*");
  const UrlPattern copy = pattern;  // NOLINT(performance-unnecessary-copy-initialization)
  EXPECT_TRUE(copy.matches("https://app.velmo.work/x"));
  EXPECT_EQ(copy.pathname(), pattern.pathname());
}

TEST(UrlPatternMatch, ExecReportsNamedAndWildcardGroups) {
  const UrlPattern pattern = compile_string("https://:sub.velmo.work/files/:id/*");
  const auto result = pattern.exec("https://app.velmo.work/files/42/a/b");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->hostname.groups.at("sub"), "app");
  EXPECT_EQ(result->pathname.groups.at("id"), "42");
  // Groups without a name are numbered from 0, and :id does not use up a number. A named group
  // ends at the next slash, so id is "42", while the wildcard takes the rest, slashes included.
  EXPECT_EQ(result->pathname.groups.at("0"), "a/b");
}

struct RefusedCase {
  const char* name;
  const char* pattern;
};

// gtest prints a case by its name, not as the bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedPattern : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPattern, CompileNamesTheReason) {
  const auto init = parse_constructor_string(GetParam().pattern);
  // A pattern may be refused while its string is split or later by compile; either stage will do,
  // as long as it gives a reason.
  if (!init) {
    EXPECT_FALSE(init.error().empty());
    return;
  }
  const auto pattern = UrlPattern::compile(*init);
  ASSERT_FALSE(pattern.has_value());
  EXPECT_FALSE(pattern.error().empty());
}

// The port 99999 is above 65535, the highest there is. A repeated name is refused because results
// are looked up by name, where two groups called "a" would collide.
INSTANTIATE_TEST_SUITE_P(
    Patterns, RefusedPattern,
    testing::Values(RefusedCase{"LookAhead", "https://example.com/(a(?=b))"},
                    RefusedCase{"BackReference", "https://example.com/(a)(\\1)"},
                    RefusedCase{"UnclosedGroup", "https://example.com/{a"},
                    RefusedCase{"DuplicateName", "https://example.com/:a/:a"},
                    RefusedCase{"ForbiddenHostCodePoint", "https://exa^mple.com/"},
                    RefusedCase{"PortOutOfRange", "https://example.com:99999/"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// A pattern whose backtracking form would take exponential time still answers at once.
TEST(UrlPatternMatch, NestedWildcardsOnLongInputFinish) {
  // The 5000 letters can be divided between the inner and the outer repetition in exponentially
  // many ways, and without a final b a backtracking matcher would try them all. No time is
  // measured: a slow matcher shows up as a test that does not finish.
  const UrlPattern pattern = compile_string("https://example.com/(a*)*b");
  const std::string url = "https://example.com/" + std::string(5000, 'a');
  EXPECT_FALSE(pattern.matches(url));
}

}  // namespace
}  // namespace velmo::url
