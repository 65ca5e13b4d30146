/*
 * Checks the permission catalog for its group sizes, its naming rules and the content of its
 * default sets. The tests lean on each other: one proves that permissions come in allow and deny
 * pairs, and another halves the group sizes on that basis to count commands. Adding or removing a
 * command changes the size of its group by two and the total with it, so several tables here have
 * to be updated together.
 */
#include "access/permission_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmo::access {
namespace {

class PermissionCatalogTest : public ::testing::Test {
 protected:
  // GoogleTest constructs a new fixture object for each test, so the catalog is built again every
  // time and no test sees another's state.
  const PermissionCatalog catalog = build_permission_catalog();

  const GroupCatalog& group(std::string_view key) const {
    const auto found = catalog.groups.find(key);
    EXPECT_NE(found, catalog.groups.end()) << key;
    return found->second;
  }
};

TEST_F(PermissionCatalogTest, HasTwelveGroupsWithTheirPermissionCounts) {
  // The vectors are compared position by position, so the rows have to stand in the order in which
  // the catalog iterates its groups.
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"core", 0},           {"core:app", 30},  {"core:event", 8},
      {"core:image", 10},    {"core:menu", 44}, {"core:path", 16},
      {"core:resources", 2}, {"core:tray", 24}, {"core:webview", 36},
      {"core:window", 156},  {"log", 2},        {"notification", 32},
  };
  std::vector<std::pair<std::string, std::size_t>> actual;
  for (const auto& [key, entry] : catalog.groups)
    actual.emplace_back(key, entry.permissions.size());
  EXPECT_EQ(actual, expected);
  // The sum of the twelve counts above: 30 + 8 + 10 + 44 + 16 + 2 + 24 + 36 + 156 + 2 + 32, with
  // nothing from "core".
  EXPECT_EQ(catalog.permission_count(), 360u);
}

TEST_F(PermissionCatalogTest, CoreDefaultSetNamesTheNineCoreDefaultsInOrder) {
  const std::vector<std::string> expected = {
      "core:path:default",      "core:event:default", "core:window:default",
      "core:webview:default",   "core:app:default",   "core:image:default",
      "core:resources:default", "core:menu:default",  "core:tray:default"};
  EXPECT_EQ(group("core").default_set.identifier, "default");
  EXPECT_EQ(group("core").default_set.permissions, expected);
}

TEST_F(PermissionCatalogTest, EveryCommandHasAnAllowAndADenyPermission) {
  for (const auto& [key, entry] : catalog.groups) {
    for (const auto& [id, permission] : entry.permissions) {
      SCOPED_TRACE(key + ":" + id);
      EXPECT_EQ(id, permission.identifier);
      const bool allow = id.starts_with("allow-");
      // The choice of command list below treats whatever is not "allow-" as "deny-", so a third
      // prefix has to stop the test here.
      ASSERT_TRUE(allow || id.starts_with("deny-"));
      const auto& commands = allow ? permission.allow_commands : permission.deny_commands;
      const auto& others = allow ? permission.deny_commands : permission.allow_commands;
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_TRUE(others.empty());
      // Commands are spelled with underscores and permissions with hyphens: "set_title" becomes
      // "set-title", which gives "allow-set-title" and "deny-set-title".
      std::string kebab = commands[0];
      std::ranges::replace(kebab, '_', '-');
      EXPECT_EQ(id, (allow ? "allow-" : "deny-") + kebab);
      EXPECT_TRUE(entry.permissions.contains((allow ? "deny-" : "allow-") + kebab));
      EXPECT_FALSE(permission.description || permission.scope_allow || permission.scope_deny ||
                   permission.platforms || permission.version);
    }
    EXPECT_TRUE(entry.permission_sets.empty());
    EXPECT_FALSE(entry.global_scope_schema);
  }
}

TEST_F(PermissionCatalogTest, DefaultSetsAndCommandsOutsideThem) {
  struct Case {
    const char* key;
    std::size_t default_size;
    std::size_t outside_default;
  };
  for (const Case& c :
       {Case{"core:app", 8, 7}, Case{"core:event", 4, 0}, Case{"core:image", 5, 0},
        Case{"core:menu", 22, 0}, Case{"core:path", 8, 0}, Case{"core:resources", 1, 0},
        Case{"core:tray", 12, 0}, Case{"core:webview", 4, 14}, Case{"core:window", 28, 50},
        Case{"log", 1, 0}, Case{"notification", 16, 0}}) {
    const GroupCatalog& entry = group(c.key);
    EXPECT_EQ(entry.default_set.permissions.size(), c.default_size) << c.key;
    // Half the permissions is the number of commands, as each has an allow and a deny entry. For
    // core:window that is 156 / 2 = 78 commands, and 78 - 28 in the default set leaves 50 outside
    // it.
    EXPECT_EQ(entry.permissions.size() / 2 - entry.default_set.permissions.size(),
              c.outside_default)
        << c.key;
    for (const std::string& member : entry.default_set.permissions) {
      EXPECT_TRUE(member.starts_with("allow-") && entry.permissions.contains(member))
          << c.key << " " << member;
    }
  }
  EXPECT_EQ(group("log").default_set.permissions, std::vector<std::string>{"allow-log"});
  // Being in the catalog does not mean being granted: the workspace table leaves out set_title
  // although its permission exists here.
  for (const char* setter : {"allow-create", "allow-set-title", "allow-set-size", "allow-close"}) {
    EXPECT_TRUE(group("core:window").permissions.contains(setter)) << setter;
  }
  EXPECT_TRUE(group("core:webview").permissions.contains("allow-create-webview-window"));
}

// The stripped name is the one used in command identifiers, where the commands of "core:window"
// appear as "plugin:window|title" and the like.
TEST(CommandGroupOf, StripsTheCorePrefixOnly) {
  EXPECT_EQ(command_group_of("core:window"), "window");
  EXPECT_EQ(command_group_of("notification"), "notification");
  EXPECT_EQ(command_group_of("log"), "log");
}

}  // namespace
}  // namespace velmo::access
