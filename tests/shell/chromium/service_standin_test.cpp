// The service's stand-in (tests/e2e/standin) over real HTTPS on loopback: the browser trusts
// the stand-in's test CA through the NSS database in its HOME, as a user's certificate store,
// with no switch that weakens certificate checks, and shows the login page.
#include "tests/shell/chromium/service_standin.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {
namespace {

using ServiceStandInTest = BrowserFixture;

TEST_F(ServiceStandInTest, TheLoginPageLoadsOverHttpsWithTheTestCaTrustedThroughNss) {
  StandIn standin(folder_ / "certificates");
  ASSERT_FALSE(standin.ca_cert.empty()) << "the stand-in printed no CA";
  ASSERT_TRUE(standin.address.starts_with("https://localhost:")) << standin.address;
  ASSERT_NO_FATAL_FAILURE(trust_standin_ca(home(), standin.ca_cert));

  start();
  const auto created = call("Target.createTarget", {{"url", standin.address}});
  ASSERT_TRUE(created) << created.error().message;
  const auto attached =
      call("Target.attachToTarget", {{"targetId", (*created)["targetId"]}, {"flatten", true}});
  ASSERT_TRUE(attached) << attached.error().message;
  const auto session = (*attached)["sessionId"].get<std::string>();
  // The login page, or the browser's certificate error page.
  std::string where;
  ask_until([&] {
    where = evaluate("document.readyState === 'complete' ? location.href : ''", session);
    return where == standin.address || where.starts_with("chrome-error:");
  });
  EXPECT_EQ(where, standin.address) << "the certificate was not trusted";
  EXPECT_FALSE(evaluate("document.body.innerText", session).empty());
  close_and_wait();
}

}  // namespace
}  // namespace velmo::shell::chromium
