/*
 * Runs a table of made-up paused requests through local_request_verdict and compares each verdict
 * with the expected one: serve, refuse, or not local. No browser is started, since the verdict
 * depends only on the origin and the request passed in.
 */
#include "shell/chromium/local_requests.h"

#include <gtest/gtest.h>

namespace velmo::shell::chromium {
namespace {

// An origin without path or trailing slash. It is both the origin being served and, in the rows,
// the origin of a page asking for its own files.
constexpr char kLocal[] = "https://velmo.localhost";

TEST(LocalRequestsTest, TheLocalOriginServesItsOwnTopLevelDocumentsAndTheirSubresourcesOnly) {
  using enum LocalRequestVerdict;
  struct Case {
    const char* meaning;
    PausedRequest request;
    LocalRequestVerdict verdict;
  };
  const Case cases[] = {
      {"a top-level document",
       {"https://velmo.localhost/", "Document", true, std::nullopt},
       kServe},
      {"a top-level document asked from another origin's page",
       {"https://velmo.localhost/index.html", "Document", true, "https://app.velmo.work"},
       kServe},  // whether it may be navigated to is the navigation scope's decision
      {"a frame of the local origin in its own page",
       {"https://velmo.localhost/", "Document", false, kLocal},
       kRefuse},
      {"a frame of the local origin in another origin's page",
       {"https://velmo.localhost/", "Document", false, "https://other.test"},
       kRefuse},
      {"its own page's script", {"https://velmo.localhost/app.js", "Script", true, kLocal}, kServe},
      {"its own page's fetch", {"https://velmo.localhost/data", "Fetch", true, kLocal}, kServe},
      {"another origin's script",
       {"https://velmo.localhost/app.js", "Script", true, "https://app.velmo.work"},
       kRefuse},
      {"another origin's fetch",
       {"https://velmo.localhost/data", "Fetch", false, "https://other.test"},
       kRefuse},
      {"an opaque origin's image",
       {"https://velmo.localhost/icon.png", "Image", false, "null"},
       kRefuse},
      {"a request of no known frame (a worker)",
       {"https://velmo.localhost/app.js", "Script", false, std::nullopt},
       kRefuse},
      {"the address written otherwise",
       {"HTTPS://VELMO.LOCALHOST:443/", "Document", true, std::nullopt},
       kServe},
      {"another port",
       {"https://velmo.localhost:8443/", "Document", true, std::nullopt},
       kNotLocal},
      {"plain http", {"http://velmo.localhost/", "Document", true, std::nullopt}, kNotLocal},
      {"a name under it",
       {"https://a.velmo.localhost/", "Document", true, std::nullopt},
       kNotLocal},
      {"a name that starts like it",
       {"https://velmo.localhost.other.test/", "Document", true, std::nullopt},
       kNotLocal},
      {"another origin's own script",
       {"https://app.velmo.work/app.js", "Script", true, "https://app.velmo.work"},
       kNotLocal},
      {"not an address", {"not a url", "Document", true, std::nullopt}, kNotLocal},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(local_request_verdict(kLocal, c.request), c.verdict) << c.meaning;
  }
}

}  // namespace
}  // namespace velmo::shell::chromium
