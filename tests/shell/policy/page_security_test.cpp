/*
 * Checks how configured security settings become what a page is sent: one policy string and a list
 * of response headers, both absent when nothing was configured.
 */
#include "shell/policy/page_security.h"

#include <gtest/gtest.h>

namespace velmo::shell {
namespace {

TEST(PageSecurity, NothingConfiguredSendsNoPolicyAndNoHeaders) {
  const auto page = page_security(definition::SecuritySettings{});
  EXPECT_FALSE(page.content_security_policy.has_value());
  EXPECT_FALSE(page.response_headers.has_value());
}

TEST(PageSecurity, ConfiguredPolicyAndHeadersAreCarriedOver) {
  definition::SecuritySettings settings;
  // Sources are joined by spaces and directives by "; ", in the map's key order, so default-src
  // comes before img-src.
  settings.csp = std::map<std::string, std::vector<std::string>>{{"default-src", {"'self'"}},
                                                                 {"img-src", {"'self'", "data:"}}};
  settings.response_headers = std::map<std::string, std::string>{{"X-Frame-Options", "DENY"}};
  const auto page = page_security(settings);
  EXPECT_EQ(page.content_security_policy, "default-src 'self'; img-src 'self' data:");
  ASSERT_TRUE(page.response_headers.has_value());
  ASSERT_EQ(page.response_headers->size(), 1u);
  EXPECT_EQ(page.response_headers->front().name, "X-Frame-Options");

  // A policy given as a plain string passes through unchanged.
  settings.csp = std::string("default-src 'none'");
  EXPECT_EQ(page_security(settings).content_security_policy, "default-src 'none'");
}

}  // namespace
}  // namespace velmo::shell
