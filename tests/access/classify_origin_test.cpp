#include "access/classify_origin.h"

#include <gtest/gtest.h>

namespace velmo::access {
namespace {

// Windows engine: pages at http(s)://velmo.localhost; the shell also serves "ipc".
const LocalOriginRules kLocalhostForm = LocalOriginRules::localhost_form("velmo", {"ipc"});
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
    {"asset host over https with a port and path", "https://velmo.localhost:8080/index.html", true,
     false},
    {"asset host written in capitals", "http://VELMO.localhost/", true, false},
    {"another served scheme's host (rule c)", "http://ipc.localhost", true, false},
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
      ASSERT_TRUE(origin) << c.meaning << ": " << origin.error();
      const bool expect_local =
          custom_scheme ? c.local_on_custom_scheme_form : c.local_on_localhost_form;
      if (expect_local) {
        EXPECT_EQ(*origin, CallOrigin{LocalOrigin{}}) << c.meaning;
      } else {
        // A remote call carries the page URL as reported.
        EXPECT_EQ(*origin, CallOrigin{RemoteOrigin{std::string(c.page)}}) << c.meaning;
      }
    }
  }
}

TEST(ClassifyOriginTest, NoUsableOriginIsRefused) {
  for (std::string_view page : {"", "null", "not a url", "://x"}) {
    EXPECT_FALSE(classify_origin(page, kLocalhostForm)) << page;
    EXPECT_FALSE(classify_origin(page, kCustomSchemeForm)) << page;
  }
}

}  // namespace
}  // namespace velmo::access
