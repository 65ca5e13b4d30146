#include "shell/policy/local_request.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velmo::shell {
namespace {

constexpr std::string_view kLocal = "velmo://localhost";
constexpr std::string_view kService = "https://app.velmo.work/rooms";

TEST(LocalRequest, OnlyTheLocalOriginsOwnPagesLoadIt) {
  struct Case {
    std::string_view meaning;
    LocalRequest request;
    bool serve;
  };
  const Case cases[] = {
      {"the shell's first load of a local page",
       {.address = "velmo://localhost/", .loading_page = "velmo://localhost/"},
       true},
      {"a local page's script, image or fetch",
       {.address = "velmo://localhost/app.js",
        .committed_page = "velmo://localhost/",
        .loading_page = "velmo://localhost/",
        .referrer = "velmo://localhost/"},
       true},
      {"a local page's cors fetch, with its origin",
       {.address = "velmo://localhost/data.json",
        .committed_page = "velmo://localhost/index.html",
        .loading_page = "velmo://localhost/index.html",
        .origin = "velmo://localhost",
        .fetch_site = "same-origin"},
       true},
      {"a local page's next local page, while it loads",
       {.address = "velmo://localhost/next",
        .committed_page = "velmo://localhost/",
        .loading_page = "velmo://localhost/next",
        .referrer = "velmo://localhost/",
        .fetch_site = "same-origin"},
       true},
      {"the shell's load of a local page while a service page is still shown",
       {.address = "velmo://localhost/",
        .committed_page = kService,
        .loading_page = "velmo://localhost/",
        .fetch_site = "none"},
       true},
      {"a service page's script or image",
       {.address = "velmo://localhost/app.js",
        .committed_page = kService,
        .loading_page = kService,
        .referrer = kService},
       false},
      {"a service page's subresource without a referrer",
       {.address = "velmo://localhost/app.js",
        .committed_page = kService,
        .loading_page = kService},
       false},
      {"a service page's subresource before anything committed",
       {.address = "velmo://localhost/app.js", .loading_page = kService},
       false},
      {"a service page's fetch of exactly the local page the shell is loading",
       {.address = "velmo://localhost/",
        .committed_page = kService,
        .loading_page = "velmo://localhost/",
        .referrer = kService},
       false},
      {"the same, with the referrer left out but the site told",
       {.address = "velmo://localhost/",
        .committed_page = kService,
        .loading_page = "velmo://localhost/",
        .fetch_site = "cross-site"},
       false},
      {"a frame of another origin in a local page, naming its origin",
       {.address = "velmo://localhost/app.js",
        .committed_page = "velmo://localhost/",
        .loading_page = "velmo://localhost/",
        .origin = "https://evil.example"},
       false},
      {"a frame of another origin in a local page, by its referrer",
       {.address = "velmo://localhost/app.js",
        .committed_page = "velmo://localhost/",
        .loading_page = "velmo://localhost/",
        .referrer = "https://evil.example/frame.html"},
       false},
      {"a sandboxed frame of a local page (an opaque origin)",
       {.address = "velmo://localhost/app.js",
        .committed_page = "velmo://localhost/",
        .loading_page = "velmo://localhost/",
        .origin = "null"},
       false},
      {"another site, by its fetch metadata",
       {.address = "velmo://localhost/app.js",
        .committed_page = "velmo://localhost/",
        .loading_page = "velmo://localhost/",
        .fetch_site = "same-site"},
       false},
      {"a look-alike host as the committed page",
       {.address = "velmo://localhost/app.js",
        .committed_page = "velmo://localhost.evil.example/",
        .loading_page = "velmo://localhost.evil.example/"},
       false},
      {"another host of the local scheme is not the local origin",
       {.address = "velmo://other/", .loading_page = "velmo://other/"},
       false},
      {"a web view with nothing loaded", {.address = "velmo://localhost/"}, false},
  };
  for (const auto& c : cases) {
    const auto decision = decide_local_request(kLocal, c.request);
    EXPECT_EQ(decision.serve, c.serve) << c.meaning;
    EXPECT_EQ(decision.reason.empty(), c.serve) << c.meaning;
  }
}

TEST(LocalRequest, ALocalOriginOnAWebSchemeIsJudgedTheSame) {
  constexpr std::string_view local = "https://velmo.localhost";
  EXPECT_TRUE(decide_local_request(local, {.address = "https://velmo.localhost/app.js",
                                           .committed_page = "https://velmo.localhost/"})
                  .serve);
  EXPECT_FALSE(decide_local_request(
                   local, {.address = "https://velmo.localhost/app.js", .committed_page = kService})
                   .serve);
  EXPECT_FALSE(decide_local_request(local, {.address = "http://velmo.localhost/app.js",
                                            .committed_page = "http://velmo.localhost/"})
                   .serve);
}

// The same header rule under an http local origin, as the Windows engine serves it.
constexpr std::string_view kHttpLocal = "http://velmo.localhost";

TEST(LocalRequest, ForeignInitiatorsAreTheOnesTheHeadersName) {
  struct Case {
    std::string_view what;
    RequestInitiator initiator;
    bool refused;
  };
  const Case cases[] = {
      {"nothing shown", {}, false},
      {"the application's own navigation", {.fetch_site = "none"}, false},
      {"a local page's request",
       {.fetch_site = "same-origin",
        .origin = "http://velmo.localhost",
        .referrer = "http://velmo.localhost/index.html"},
       false},
      {"header values in another case", {.fetch_site = "Same-Origin"}, false},
      {"an empty Referer (no-referrer policy)", {.referrer = ""}, false},
      {"a service page's image", {.fetch_site = "cross-site"}, true},
      {"another port of the local host", {.fetch_site = "same-site"}, true},
      {"a fetch of the service", {.origin = "https://localhost:8443"}, true},
      {"a sandboxed document", {.origin = "null"}, true},
      {"the local host under the other scheme", {.origin = "https://velmo.localhost"}, true},
      {"a service page's link", {.referrer = "https://localhost:8443/login"}, true},
      {"a Referer that is no address", {.referrer = "not an address"}, true},
      {"same-origin claimed but another Origin",
       {.fetch_site = "same-origin", .origin = "https://localhost:8443"},
       true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(foreign_initiator(kHttpLocal, c.initiator).has_value(), c.refused) << c.what;
  }
}

}  // namespace
}  // namespace velmo::shell
