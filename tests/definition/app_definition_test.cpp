#include "definition/app_definition.h"

#include <gtest/gtest.h>

#include "definition/must_succeed.h"
#include "definition/service.h"

namespace velmo::definition {
namespace {

TEST(AppDefinition, HoldsTheIdentityAndItsSettings) {
  auto built = build_app_definition("app.velmo.work");
  ASSERT_TRUE(built.has_value()) << built.error();
  // d, and s further down, refer into built and are valid only as long as it lives.
  const AppDefinition& d = *built;

  EXPECT_EQ(d.product_name, "Velmo Workspace");
  EXPECT_EQ(d.version, "1.0.0");
  EXPECT_EQ(d.identifier, "com.dorvane.velmo");
  EXPECT_FALSE(d.main_binary_name);
  EXPECT_FALSE(d.schema);

  ASSERT_EQ(d.app.windows.size(), 1u);
  EXPECT_EQ(d.app.windows[0].label, "main");
  EXPECT_EQ(content_address_text(d.app.windows[0].url), "https://app.velmo.work/login");
  EXPECT_FALSE(d.app.tray_icon);
  EXPECT_FALSE(d.app.macos_private_api);
  EXPECT_FALSE(d.app.global_page_api);
  EXPECT_FALSE(d.app.gtk_application_identity);

  const SecuritySettings& s = d.app.security;
  EXPECT_FALSE(s.csp);
  EXPECT_FALSE(s.dev_csp);
  EXPECT_FALSE(s.freeze_prototype);
  EXPECT_EQ(s.modification_guard, PolicyModificationGuard(false));
  EXPECT_FALSE(s.asset_protocol.enabled);
  EXPECT_TRUE(s.asset_protocol.scope.empty());
  EXPECT_TRUE(std::holds_alternative<BrownfieldPattern>(s.pattern));
  EXPECT_TRUE(s.capabilities.empty());
  EXPECT_FALSE(s.response_headers);

  ASSERT_TRUE(d.build.dev_address);
  EXPECT_EQ(d.build.dev_address->href(), "http://localhost:3000/");
  ASSERT_TRUE(d.build.frontend);
  // get_if returns null when the variant holds another alternative, so a frontend that is not a
  // folder path fails the next assertion, where std::get would throw.
  const auto* folder = std::get_if<std::filesystem::path>(&*d.build.frontend);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(*folder, std::filesystem::path("../mobile-shell"));

  EXPECT_EQ(d.bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                      "icons/128x128@2x.png", "icons/icon.icns",
                                                      "icons/icon.ico"}));
  EXPECT_FALSE(std::holds_alternative<FixedRuntime>(d.bundle.webview_install_mode));
  EXPECT_TRUE(d.plugins.empty());
}

TEST(AppDefinition, OpensTheServiceHostChosenAtBuildTime) {
  auto built = build_app_definition();
  ASSERT_TRUE(built.has_value()) << built.error();
  // at(0) throws if the window list is empty, where [0] would be undefined; this test does not
  // check the list's size itself.
  EXPECT_EQ(content_address_text(built->app.windows.at(0).url),
            "https://" + std::string(service_host()) + "/login");
}

// The spaces make the host unusable in an address, so building has to return an error and not a
// definition.
TEST(AppDefinition, ReportsAMalformedConstantAsAnErrorValue) {
  auto built = build_app_definition("no such host");
  ASSERT_FALSE(built.has_value());
  // rfind with position 0 can match only at the very start, so a result of 0 means that the
  // message begins with this prefix.
  EXPECT_EQ(expected_success_message(built.error())
                .rfind("an operation expected to succeed returned an error: ", 0),
            0u);
}

}  // namespace
}  // namespace velmo::definition
