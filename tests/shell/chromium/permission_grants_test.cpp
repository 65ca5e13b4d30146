// The service's grants in the real browser: its pages hold microphone, camera and
// notifications without a prompt, another origin's pages hold none of them.
#include "shell/chromium/permission_grants.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {
namespace {

using PermissionGrantsTest = BrowserFixture;

// A kind without a name gives nullopt. The browser test below dereferences the result, so its list
// may hold just kinds that have a name.
TEST(PermissionName, OnlyTheGrantedKindsHaveNames) {
  EXPECT_EQ(permission_name(PermissionKind::kMicrophone), "microphone");
  EXPECT_EQ(permission_name(PermissionKind::kCamera), "camera");
  EXPECT_EQ(permission_name(PermissionKind::kNotifications), "notifications");
  for (const auto kind : {PermissionKind::kGeolocation, PermissionKind::kScreenCapture,
                          PermissionKind::kUnknown, PermissionKind::kOther}) {
    EXPECT_EQ(permission_name(kind), std::nullopt);
  }
}

TEST_F(PermissionGrantsTest, TheServiceHoldsItsGrantsAndNoOtherOriginDoes) {
  start();
  // Interception is switched on through the running browser, so this comes after start() and
  // before either page is created, else their first load would go to the network.
  serve({{"https://service.test/", "<title>service</title>"},
         {"https://other.test/", "<title>other</title>"}});
  constexpr std::array kinds = {PermissionKind::kMicrophone, PermissionKind::kCamera,
                                PermissionKind::kNotifications};
  // Two layers: the optional tells whether the answer has come, the expected inside it whether the
  // browser accepted the grants. The callback writes it by reference, so it is declared before the
  // call.
  std::optional<std::expected<void, std::string>> granted;
  grant_service_permissions(browser_->devtools(), "https://service.test", kinds,
                            [&](auto result) { granted = result; });
  run_until([&] { return granted.has_value(); });
  // The wait also ends when the watchdog gives up, with no answer stored; this stops the test
  // before the next line dereferences it.
  ASSERT_TRUE(granted);
  ASSERT_TRUE(*granted) << granted->error();

  // The state "denied" is stricter than "not granted": a page of the other origin that would still
  // be asked reports "prompt" and fails.
  for (const auto& [origin, state] :
       {std::pair{"https://service.test", "granted"}, std::pair{"https://other.test", "denied"}}) {
    SCOPED_TRACE(origin);
    const auto created = call("Target.createTarget", {{"url", std::string(origin) + "/"}});
    ASSERT_TRUE(created) << created.error().message;
    const auto attached =
        call("Target.attachToTarget", {{"targetId", (*created)["targetId"]}, {"flatten", true}});
    ASSERT_TRUE(attached) << attached.error().message;
    const auto session = (*attached)["sessionId"].get<std::string>();
    // The page's own document, once it has replaced the first empty one.
    ask_until([&] { return evaluate("location.origin", session) == origin; });
    for (const auto kind : kinds) {
      const std::string name(*permission_name(kind));
      EXPECT_EQ(evaluate("navigator.permissions.query({name: '" + name + "'}).then(s => s.state)",
                         session),
                state)
          << name;
    }
    // The older notification interface is read apart from the query above. Its undecided value is
    // "default", so this too tells a refusal from a question still open.
    EXPECT_EQ(evaluate("Notification.permission", session), state);
  }
  EXPECT_TRUE(failures_.empty()) << failures_.front();
  close_and_wait();
}

}  // namespace
}  // namespace velmo::shell::chromium
