// The fake service (tests/e2e/fake_service) over real HTTPS on loopback: the browser trusts
// the fake service's test CA through the NSS database in its HOME, as a user's certificate store,
// with no switch that weakens certificate checks, and shows the login page.
#include "tests/shell/chromium/fake_service.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {
namespace {

using FakeServiceTest = BrowserFixture;

TEST_F(FakeServiceTest, TheLoginPageLoadsOverHttpsWithTheTestCaTrustedThroughNss) {
  FakeService fake_service(folder_ / "certificates");
  ASSERT_FALSE(fake_service.ca_cert.empty()) << "the fake service printed no CA";
  ASSERT_TRUE(fake_service.address.starts_with("https://localhost:")) << fake_service.address;
  ASSERT_NO_FATAL_FAILURE(trust_fake_service_ca(home(), fake_service.ca_cert));

  start();
  const auto created = call("Target.createTarget", {{"url", fake_service.address}});
  ASSERT_TRUE(created) << created.error().message;
  const auto attached =
      call("Target.attachToTarget", {{"targetId", (*created)["targetId"]}, {"flatten", true}});
  ASSERT_TRUE(attached) << attached.error().message;
  const auto session = (*attached)["sessionId"].get<std::string>();
  // The login page, or the browser's certificate error page.
  std::string where;
  ask_until([&] {
    where = evaluate("document.readyState === 'complete' ? location.href : ''", session);
    return where == fake_service.address || where.starts_with("chrome-error:");
  });
  EXPECT_EQ(where, fake_service.address) << "the certificate was not trusted";
  EXPECT_FALSE(evaluate("document.body.innerText", session).empty());
  close_and_wait();
}

}  // namespace
}  // namespace velmo::shell::chromium
