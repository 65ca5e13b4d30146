/*
 * Checks what the shell derives from an application definition: the JSON naming the bridge
 * pattern, the script that freezes the object prototype, and the origins that count as local. The
 * origin rules are not only inspected but handed on to the classifier with sample page addresses.
 * A change in either the derivation or the classification therefore shows up here.
 */
#include "shell/policy/page_settings.h"

#include <gtest/gtest.h>

#include "definition/app_definition.h"

namespace velmo::shell {
namespace {

TEST(PageSettings, PatternDescriptionFollowsTheDefinition) {
  EXPECT_EQ(bridge_pattern_json(definition::BrownfieldPattern{}), R"({"pattern":"brownfield"})");
  EXPECT_EQ(bridge_pattern_json(definition::IsolationPattern{"isolation"}),
            R"({"pattern":"isolation"})");
  // This application's own definition.
  const auto app = definition::build_app_definition();
  // Stops on a failed build, since the next check reads through app.
  ASSERT_TRUE(app) << app.error();
  EXPECT_EQ(bridge_pattern_json(app->app.security.pattern), R"({"pattern":"brownfield"})");
}

TEST(PageSettings, PrototypeFreezingOnlyWhenAskedFor) {
  definition::SecuritySettings security;
  EXPECT_FALSE(prototype_script(security));
  security.freeze_prototype = true;
  EXPECT_EQ(prototype_script(security), "Object.freeze(Object.prototype);");
}

TEST(PageSettings, FrontendAddressCountsAsLocal) {
  const auto platform = access::LocalOriginRules::custom_scheme_form("velmo");
  definition::BuildSettings build;
  // A frontend folder adds no application origin; only a frontend address does.
  build.frontend = std::filesystem::path("../frontend");
  const auto folder_rules = local_origin_rules(build, platform);
  EXPECT_TRUE(folder_rules.application_origins.empty());

  build.frontend = *url::parse("http://localhost:1420/app/");
  const auto rules = local_origin_rules(build, platform);
  struct Case {
    const char* page;
    bool local;
  };
  for (const Case& c :
       {Case{"http://localhost:1420/", true}, Case{"http://localhost:1420/x?y", true},
        Case{"http://localhost:1421/", false}, Case{"https://localhost:1420/", false},
        Case{"http://127.0.0.1:1420/", false}}) {
    const auto origin = access::classify_origin(c.page, rules);
    ASSERT_TRUE(origin) << c.page;
    EXPECT_EQ(std::holds_alternative<access::LocalOrigin>(*origin), c.local) << c.page;
    EXPECT_FALSE(
        std::holds_alternative<access::LocalOrigin>(*access::classify_origin(c.page, folder_rules)))
        << c.page;
  }
}

}  // namespace
}  // namespace velmo::shell
