/*
 * Sorts page URLs into local and remote call origins under several rule sets and checks each
 * answer. One table of URLs runs against both the localhost form and the custom scheme form, so
 * every row carries two expected results. A remote result has to hold the page string exactly as
 * it was passed in. Separate tests cover a localhost form served over https, and strings that
 * yield an error instead of any origin.
 */
#include "access/classify_origin.h"

#include <gtest/gtest.h>

#include <utility>
#include <variant>

namespace velmo::access {
namespace {

// Windows engine: pages at http://velmo.localhost; the shell also serves "ipc".
const LocalOriginRules kLocalhostForm = LocalOriginRules::localhost_form("http", "velmo", {"ipc"});
// Linux engine: pages under the shell's own "velmo" scheme.
const LocalOriginRules kCustomSchemeForm = LocalOriginRules::custom_scheme_form("velmo");

struct Case {
  const char* meaning;
  std::string_view page;
  bool local_on_localhost_form;
  bool local_on_custom_scheme_form;
};

const Case kCases[] = {
    {"asset host over http", "http://velmo.localhost", true, false},
    {"asset host with a path and query", "http://velmo.localhost/index.html?a=1", true, false},
    {"asset host with http's default port written out", "http://velmo.localhost:80/", true, false},
    {"asset host written in capitals", "http://VELMO.localhost/", true, false},
    {"asset host on another port", "http://velmo.localhost:8080/index.html", false, false},
    {"asset host under the other web scheme", "https://velmo.localhost/", false, false},
    {"asset host under https on its default port", "https://velmo.localhost:443/", false, false},
    {"asset host on port 443 over http", "http://velmo.localhost:443/", false, false},
    {"another served scheme's host (rule c)", "http://ipc.localhost", true, false},
    {"another served scheme's host on another port", "http://ipc.localhost:81", false, false},
    {"unserved scheme's host", "http://other.localhost", false, false},
    {"bare localhost", "http://localhost", false, false},
    {"asset host as a prefix of another domain", "http://velmo.localhost.evil.example", false,
     false},
    {"asset name as a suffix of another label", "http://evilvelmo.localhost", false, false},
    {"asset host under a sub-domain", "http://a.velmo.localhost", false, false},
    {"asset host under a non-http scheme", "ftp://velmo.localhost", false, false},
    {"the shell's custom scheme", "velmo://localhost", false, true},
    {"the shell's custom scheme with a path", "velmo://localhost/index.html", false, true},
    {"another custom scheme", "ipc://localhost", false, false},
    {"the shell's custom scheme under another host", "velmo://other/", false, false},
    {"the shell's custom scheme with an empty host", "velmo:///index.html", false, false},
    {"the shell's custom scheme without a host", "velmo:index.html", false, false},
    {"the shell's custom scheme, localhost in capitals", "velmo://LOCALHOST/", false, false},
    {"the shell's custom scheme with a port", "velmo://localhost:8080/", false, false},
    {"the shell's custom scheme with a user name", "velmo://me@localhost/", false, false},
    {"localhost as a prefix of the host", "velmo://localhost.evil.example/", false, false},
    {"the workspace service", "https://app.velmo.work/login?x=1#y", false, false},
};

TEST(ClassifyOriginTest, LocalOrRemoteUnderEachForm) {
  for (const Case& c : kCases) {
    for (const bool custom_scheme : {false, true}) {
      const auto origin =
          classify_origin(c.page, custom_scheme ? kCustomSchemeForm : kLocalhostForm);
      // The comparisons below dereference origin, so a row that gives an error has to stop the
      // test here. Strings that are refused outright therefore belong in NoUsableOriginIsRefused,
      // not in kCases.
      ASSERT_TRUE(origin) << c.meaning << ": " << origin.error();
      const bool expect_local =
          custom_scheme ? c.local_on_custom_scheme_form : c.local_on_localhost_form;
      if (expect_local) {
        // Equality covers both the kind of origin and its content, so a remote origin never passes
        // for a local one, whatever URL it holds.
        EXPECT_EQ(*origin, CallOrigin{LocalOrigin{}}) << c.meaning;
      } else {
        // A remote call carries the page URL as reported.
        EXPECT_EQ(*origin, CallOrigin{RemoteOrigin{std::string(c.page)}}) << c.meaning;
      }
    }
  }
}

// With the pages served over https, only the https origin on its default port is local.
TEST(ClassifyOriginTest, HttpsFormAcceptsOnlyTheHttpsOrigin) {
  const LocalOriginRules rules = LocalOriginRules::localhost_form("https", "velmo");
  // 443 is the default port of https, so writing it out names the same origin, while 8443 names
  // another. The http rows of kCases do the same with 80 and 8080.
  const std::pair<std::string_view, bool> cases[] = {
      {"https://velmo.localhost/index.html", true},
      {"https://velmo.localhost:443", true},
      {"http://velmo.localhost/", false},
      {"https://velmo.localhost:8443/", false},
  };
  for (const auto& [page, local] : cases) {
    const auto origin = classify_origin(page, rules);
    ASSERT_TRUE(origin) << page;
    EXPECT_EQ(std::holds_alternative<LocalOrigin>(*origin), local) << page;
  }
}

TEST(ClassifyOriginTest, NoUsableOriginIsRefused) {
  // Refusal differs from being remote. "velmo:index.html" in kCases has a scheme and is classified
  // as remote, whereas "null" and "not a url" have no scheme at all and "://x" has an empty one.
  for (std::string_view page : {"", "null", "not a url", "://x"}) {
    EXPECT_FALSE(classify_origin(page, kLocalhostForm)) << page;
    EXPECT_FALSE(classify_origin(page, kCustomSchemeForm)) << page;
  }
}

}  // namespace
}  // namespace velmo::access
