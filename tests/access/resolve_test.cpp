// Resolve on hand-made tables: denials, web view globs and the order of kept grants.
#include "access/resolve.h"

#include <gtest/gtest.h>

#include "access/resolve_table.h"

namespace velmo::access {
namespace {

// Builds a table from the real catalog and the given capabilities. A failure is recorded and an
// empty table returned, so the calling test can carry on without dereferencing an error.
ResolvedPermissionTable resolve_capabilities(const std::vector<Capability>& capabilities) {
  auto table = resolve_permission_table(build_permission_catalog(), capabilities);
  EXPECT_TRUE(table) << table.error();
  return table ? std::move(*table) : ResolvedPermissionTable{};
}

const CallOrigin kLocal = LocalOrigin{};
const CallOrigin kShop = RemoteOrigin{"https://shop.example/cart"};
const CallOrigin kBlog = RemoteOrigin{"https://blog.example/post"};

TEST(ResolveTest, DenialForTheCallersOriginWinsOverAnyGrant) {
  const ResolvedPermissionTable table = resolve_capabilities({
      {.identifier = "allow",
       .windows = {"*"},
       .local = true,
       .remote_urls = {"https://shop.example/*", "https://blog.example/*"},
       .permissions = {"notification:default"}},
      {.identifier = "deny-shop",
       .windows = {"nowhere"},  // windows play no part in a denial
       .remote_urls = {"https://shop.example/*"},
       .permissions = {"notification:deny-notify"}},
  });
  // The shop page matches both capabilities, and the denial wins. The blog page and the local page
  // match only the "allow" capability, because "deny-shop" lists neither of them. The last check
  // shows that a denial covers a single command: the same shop page may still call cancel.
  EXPECT_FALSE(resolve(table, "plugin:notification|notify", "main", "main", kShop));
  EXPECT_TRUE(resolve(table, "plugin:notification|notify", "main", "main", kBlog));
  EXPECT_TRUE(resolve(table, "plugin:notification|notify", "main", "main", kLocal));
  EXPECT_TRUE(resolve(table, "plugin:notification|cancel", "main", "main", kShop));
}

TEST(ResolveTest, WebviewOrWindowGlobAdmits) {
  // One match is enough, on either the window label or the web view label. Both lists are filled
  // here so that each can be tested while the other fails.
  const ResolvedPermissionTable table = resolve_capabilities({
      {.identifier = "panels",
       .windows = {"tools/*"},
       .webviews = {"side-[0-9]"},
       .local = true,
       .permissions = {"core:window:allow-title"}},
  });
  struct Case {
    const char* meaning;
    std::string_view window;
    std::string_view webview;
    bool admitted;
  };
  for (const Case& c : {Case{"web view glob matches", "main", "side-3", true},
                        Case{"window glob matches across a slash", "tools/a/b", "x", true},
                        Case{"neither matches", "main", "side-x", false},
                        Case{"glob is case-sensitive", "Tools/a", "SIDE-1", false}}) {
    EXPECT_EQ(resolve(table, "plugin:window|title", c.window, c.webview, kLocal).has_value(),
              c.admitted)
        << c.meaning;
  }
}

TEST(ResolveTest, KeepsOnlyAdmittingGrantsInTableOrder) {
  // The grants for notify follow the order of the capabilities: shop, local, any-https. For the
  // shop page the local one drops out, so the first and third remain and move to positions 0 and
  // 1. Reordering the capabilities would change the expected result.
  const ResolvedPermissionTable table = resolve_capabilities({
      {.identifier = "shop",
       .windows = {"main"},
       .remote_urls = {"https://shop.example/*"},
       .permissions = {"notification:allow-notify"}},
      {.identifier = "local",
       .windows = {"main"},
       .local = true,
       .permissions = {"notification:allow-notify"}},
      {.identifier = "any-https",
       .windows = {"main"},
       .remote_urls = {"https://*.example/*"},
       .permissions = {"notification:allow-notify"}},
  });
  const auto grants = resolve(table, "plugin:notification|notify", "main", "main", kShop);
  // Both this check and the size check have to stop the test on failure, because the lines after
  // them index into the grants.
  ASSERT_TRUE(grants);
  ASSERT_EQ(grants->size(), 2u);
  EXPECT_EQ(std::get<RemoteGrant>((*grants)[0].context).pattern_source, "https://shop.example/*");
  EXPECT_EQ(std::get<RemoteGrant>((*grants)[1].context).pattern_source, "https://*.example/*");
  // The copy shares the compiled pattern with the table.
  EXPECT_EQ(
      std::get<RemoteGrant>((*grants)[0].context).pattern,
      std::get<RemoteGrant>(table.allowed.at("plugin:notification|notify")[0].context).pattern);
}

TEST(ResolveTest, GateGivesTheSameAnswersAsTheTable) {
  // Not const, because the gate takes the table over by move. The local table is not used after
  // that.
  auto table = build_workspace_table(build_permission_catalog(), "app.velmo.work");
  ASSERT_TRUE(table) << table.error();
  const PermissionGate gate(std::move(*table));
  EXPECT_TRUE(gate.resolve("plugin:window|title", "main", "main", kLocal));
  // Even the service's own page is refused here: window commands carry only a local grant in the
  // workspace table, and only notification commands have a remote one.
  EXPECT_FALSE(
      gate.resolve("plugin:window|title", "main", "main", RemoteOrigin{"https://app.velmo.work/"}));
  EXPECT_FALSE(gate.app_commands_declared());
}

}  // namespace
}  // namespace velmo::access
