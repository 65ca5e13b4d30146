#include "shell/policy/navigation_scope.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "definition/service.h"

namespace velmo::shell {
namespace {

const WindowScope kScope{.service_origin = "https://app.velmo.work",
                         .local_origin = "velmo://localhost"};

TEST(NavigationScope, PagesInAndOutOfTheWindowsScope) {
  struct Case {
    std::string_view page;
    PageScope expected;
  };
  const Case cases[] = {
      {"https://app.velmo.work/login", PageScope::kInScope},
      {"https://app.velmo.work:443/rooms?id=7#x", PageScope::kInScope},
      {"HTTPS://APP.VELMO.WORK/", PageScope::kInScope},
      {"velmo://localhost/", PageScope::kInScope},
      {"velmo://localhost/index.html", PageScope::kInScope},
      {"blob:https://app.velmo.work/5d1c", PageScope::kInScope},
      // The same host over plain http, or on another port, is another origin.
      {"http://app.velmo.work/login", PageScope::kOutOfScope},
      {"https://app.velmo.work:8443/login", PageScope::kOutOfScope},
      {"https://sso.example.com/authorize?code=1", PageScope::kOutOfScope},
      {"https://app.velmo.work.evil.example/login", PageScope::kOutOfScope},
      {"https://evil.example/app.velmo.work", PageScope::kOutOfScope},
      {"blob:https://evil.example/5d1c", PageScope::kOutOfScope},
      {"velmo://other/", PageScope::kOutOfScope},
      {"velmo://localhost.evil.example/", PageScope::kOutOfScope},
      {"about:blank", PageScope::kOutOfScope},
      {"data:text/html,hi", PageScope::kOutOfScope},
      {"", PageScope::kOutOfScope},
      {"not an address", PageScope::kOutOfScope},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_scope(kScope, c.page), c.expected) << c.page;
  }
}

TEST(NavigationScope, EveryWindowsScopeIsTheBuildsServiceAndTheBackendsLocalOrigin) {
  const std::string service = "https://" + std::string(definition::service_host());
  struct Case {
    const char* local_origin;
    std::string page;
    PageScope expected;
  };
  const Case cases[] = {
      {"velmo://localhost", service + "/login", PageScope::kInScope},
      {"velmo://localhost", "velmo://localhost/index.html", PageScope::kInScope},
      // The service only over https.
      {"velmo://localhost", "http://" + std::string(definition::service_host()) + "/login",
       PageScope::kOutOfScope},
      {"velmo://localhost", "http://velmo.localhost/index.html", PageScope::kOutOfScope},
      {"http://velmo.localhost", "http://velmo.localhost/index.html", PageScope::kInScope},
      {"https://velmo.localhost", service + "/", PageScope::kInScope},
      {"https://velmo.localhost", "velmo://localhost/", PageScope::kOutOfScope},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.local_origin) + " " + c.page);
    const WindowScope scope = window_scope(c.local_origin);
    EXPECT_EQ(scope.service_origin, service);
    EXPECT_EQ(scope.local_origin, c.local_origin);
    EXPECT_EQ(page_scope(scope, c.page), c.expected);
  }
}

TEST(NavigationScope, NavigationsAllowedAndRefused) {
  struct Case {
    std::string_view meaning;
    NavigationRequest request;
    NavigationVerdict expected;
  };
  using enum NavigationVerdict;
  const Case cases[] = {
      {"the service's pages", {.destination = "https://app.velmo.work/rooms"}, kAllow},
      {"a sign-in provider: allowed, shown under the origin bar",
       {.destination = "https://sso.example.com/authorize?code=1",
        .committed_page = "https://app.velmo.work/login"},
       kAllow},
      {"a redirect to another site",
       {.destination = "https://other.example/", .is_redirect = true},
       kAllow},
      {"plain http elsewhere", {.destination = "http://other.example/"}, kAllow},
      {"frames' own documents", {.destination = "about:blank"}, kAllow},
      {"the shell's first load of its local page",
       {.destination = "velmo://localhost/", .by_shell = true},
       kAllow},
      {"a local page opening a local page",
       {.destination = "velmo://localhost/other", .committed_page = "velmo://localhost/"},
       kAllow},
      {"a service page opening the local origin",
       {.destination = "velmo://localhost/", .committed_page = "https://app.velmo.work/"},
       kRefuse},
      {"a foreign page opening the local origin",
       {.destination = "velmo://localhost/", .committed_page = "https://evil.example/"},
       kRefuse},
      {"the local origin before anything committed, not by the shell",
       {.destination = "velmo://localhost/"},
       kRefuse},
      {"a redirect to the local origin, even during a local page's navigation",
       {.destination = "velmo://localhost/",
        .committed_page = "velmo://localhost/",
        .is_redirect = true},
       kRefuse},
      {"another host under the local scheme, even from a local page",
       {.destination = "velmo://other/", .committed_page = "velmo://localhost/"},
       kRefuse},
      {"a local file", {.destination = "file:///etc/passwd"}, kRefuse},
      {"a local file, by the shell", {.destination = "file:///home/", .by_shell = true}, kRefuse},
      {"an address that does not parse", {.destination = "https://["}, kRefuse},
  };
  for (const auto& c : cases) {
    const auto decision = decide_navigation(kScope, c.request);
    EXPECT_EQ(decision.verdict, c.expected) << c.meaning;
    EXPECT_EQ(decision.reason.empty(), c.expected == kAllow) << c.meaning;
  }
}

// Addresses whose documents the engine cannot show would only put its error page in place of
// the page: the page stays, and a mail address may go to the desktop's mail program instead.
TEST(NavigationScope, AddressesTheWindowCannotShowLeaveThePageInPlace) {
  struct Case {
    std::string_view meaning;
    NavigationRequest request;
    NavigationVerdict expected;
  };
  using enum NavigationVerdict;
  const std::string_view service = "https://app.velmo.work/rooms";
  const Case cases[] = {
      {"a mail address",
       {.destination = "mailto:team@example.com", .committed_page = service},
       kHandToDesktop},
      {"a mail address with a subject, from a page elsewhere",
       {.destination = "MAILTO:team@example.com?subject=Hi",
        .committed_page = "https://other.example/"},
       kHandToDesktop},
      {"a mail address a server redirects to",
       {.destination = "mailto:team@example.com", .committed_page = service, .is_redirect = true},
       kRefuse},
      {"a telephone number", {.destination = "tel:+15550100", .committed_page = service}, kRefuse},
      {"a text message", {.destination = "sms:+15550100", .committed_page = service}, kRefuse},
      {"another program's link",
       {.destination = "x-velmo-test:open?code=1", .committed_page = service},
       kRefuse},
      {"a file transfer address",
       {.destination = "ftp://files.example/a", .committed_page = service},
       kRefuse},
      {"a web socket address",
       {.destination = "wss://app.velmo.work/", .committed_page = service},
       kRefuse},
      {"even when the shell asks", {.destination = "tel:+15550100", .by_shell = true}, kRefuse},
      // What the engine shows itself goes ahead as before.
      {"a frame's blank document",
       {.destination = "about:blank", .committed_page = service},
       kAllow},
      {"a frame's srcdoc document",
       {.destination = "about:srcdoc", .committed_page = service},
       kAllow},
      {"a data: document", {.destination = "data:text/html,hi", .committed_page = service}, kAllow},
      {"a page's blob", {.destination = "blob:https://app.velmo.work/5d1c"}, kAllow},
      {"a script link", {.destination = "javascript:void(0)", .committed_page = service}, kAllow},
  };
  for (const auto& c : cases) {
    const auto decision = decide_navigation(kScope, c.request);
    EXPECT_EQ(decision.verdict, c.expected) << c.meaning;
    EXPECT_EQ(decision.reason.empty(), c.expected == kAllow) << c.meaning;
  }
}

TEST(NavigationScope, ALocalOriginOnAWebSchemeLeavesOtherWebHostsAlone) {
  const WindowScope scope{.service_origin = "https://app.velmo.work",
                          .local_origin = "http://velmo.localhost"};
  struct Case {
    std::string_view meaning;
    NavigationRequest request;
    NavigationVerdict expected;
  };
  using enum NavigationVerdict;
  const Case cases[] = {
      {"plain http elsewhere",
       {.destination = "http://other.example/", .committed_page = "https://app.velmo.work/"},
       kAllow},
      {"the service's pages", {.destination = "https://app.velmo.work/rooms"}, kAllow},
      {"the shell's first load of its local page",
       {.destination = "http://velmo.localhost/", .by_shell = true},
       kAllow},
      {"a local page opening a local page",
       {.destination = "http://velmo.localhost/a", .committed_page = "http://velmo.localhost/"},
       kAllow},
      {"a service page opening the local origin",
       {.destination = "http://velmo.localhost/", .committed_page = "https://app.velmo.work/"},
       kRefuse},
      {"a redirect to the local origin",
       {.destination = "http://VELMO.localhost:80/",
        .committed_page = "http://velmo.localhost/",
        .is_redirect = true},
       kRefuse},
      {"a local file", {.destination = "file:///C:/Windows/win.ini"}, kRefuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_navigation(scope, c.request).verdict, c.expected) << c.meaning;
  }
  EXPECT_EQ(page_scope(scope, "http://velmo.localhost/index.html"), PageScope::kInScope);
  EXPECT_EQ(page_scope(scope, "http://other.localhost/"), PageScope::kOutOfScope);
}

TEST(NavigationScope, NewWindowsOpenWebAddressesInTheBrowserOnly) {
  struct Case {
    std::string_view destination;
    NewWindowVerdict expected;
  };
  using enum NewWindowVerdict;
  const Case cases[] = {
      {"https://app.velmo.work/help", kOpenInBrowser},
      {"https://sso.example.com/popup?state=1", kOpenInBrowser},
      {"http://example.com/", kOpenInBrowser},
      {"", kRefuse},
      {"about:blank", kRefuse},
      {"javascript:alert(1)", kRefuse},
      {"data:text/html,hi", kRefuse},
      {"file:///etc/passwd", kRefuse},
      {"velmo://localhost/", kRefuse},
      {"mailto:someone@example.com", kRefuse},
      {"https://[", kRefuse},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decide_new_window(c.destination), c.expected) << c.destination;
}

TEST(NavigationScope, OriginShownInTheBar) {
  struct Case {
    std::string_view page;
    std::string_view text;
    bool secure;
  };
  const Case cases[] = {
      {"https://sso.example.com/authorize?code=secret#frag", "sso.example.com", true},
      {"https://user:pw@sso.example.com:8443/", "sso.example.com:8443", true},
      {"https://sso.example.com:443/", "sso.example.com", true},
      {"http://plain.example/login", "plain.example", false},
      {"https://[::1]:9443/", "[::1]:9443", true},
      {"https://xn--bcher-kva.example/", "xn--bcher-kva.example", true},
      {"blob:https://files.example/5d1c", "files.example", true},
      {"data:text/html,hi", "data:", false},
      {"about:blank", "about:", false},
      {"", "unknown address", false},
  };
  for (const auto& c : cases) {
    const auto shown = shown_origin(c.page);
    EXPECT_EQ(shown.text, c.text) << c.page;
    EXPECT_EQ(shown.secure_scheme, c.secure) << c.page;
  }
}

}  // namespace
}  // namespace velmo::shell
