#include "shell/policy/local_initiator.h"

#include <gtest/gtest.h>

namespace velmo::shell {
namespace {

constexpr std::string_view kLocal = "http://velmo.localhost";

TEST(LocalInitiator, OnlyTheLocalOriginOrNoInitiatorIsAnswered) {
  struct Case {
    const char* what;
    LocalRequestInitiator initiator;
    bool refused;
  };
  const Case cases[] = {
      {"nothing shown", {}, false},
      {"the application's own navigation", {.fetch_site = "none"}, false},
      {"a local page's request",
       {.fetch_site = "same-origin",
        .origin = "http://velmo.localhost",
        .referer = "http://velmo.localhost/index.html"},
       false},
      {"header values in another case", {.fetch_site = "Same-Origin"}, false},
      {"an empty Referer (no-referrer policy)", {.referer = ""}, false},
      {"a service page's image", {.fetch_site = "cross-site"}, true},
      {"another port of the local host", {.fetch_site = "same-site"}, true},
      {"a fetch of the service", {.origin = "https://localhost:8443"}, true},
      {"a sandboxed document", {.origin = "null"}, true},
      {"the local host under the other scheme", {.origin = "https://velmo.localhost"}, true},
      {"a service page's link", {.referer = "https://localhost:8443/login"}, true},
      {"a Referer that is no address", {.referer = "not an address"}, true},
      {"same-origin claimed but another Origin",
       {.fetch_site = "same-origin", .origin = "https://localhost:8443"},
       true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refuse_local_request(c.initiator, kLocal).has_value(), c.refused) << c.what;
  }
}

}  // namespace
}  // namespace velmo::shell
