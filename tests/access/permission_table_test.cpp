/*
 * Resolves capabilities against the permission catalog and checks the tables that come out. Most
 * tests inspect the workspace table, in which core commands are open to local pages and
 * notification commands also to the service host. The others pass small capabilities of their own,
 * to show which mistakes are reported as errors and where deny permissions end up. Table keys have
 * the form "plugin:group|command", without the "core:" prefix of the catalog.
 */
#include <gtest/gtest.h>

#include <set>

#include "access/resolve_table.h"

namespace velmo::access {
namespace {

// If the build fails, the error is recorded as a test failure and an empty table is returned, so
// the calling test goes on to its own checks instead of dereferencing an error.
ResolvedPermissionTable workspace_table(std::string_view host = "app.velmo.work") {
  auto table = build_workspace_table(build_permission_catalog(), host);
  EXPECT_TRUE(table) << table.error();
  return table ? std::move(*table) : ResolvedPermissionTable{};
}

TEST(PermissionTableTest, WorkspaceTableHasTheExpectedCounts) {
  const ResolvedPermissionTable table = workspace_table();
  // This follows from the default set sizes in the catalog: the nine core sets hold 8 + 4 + 5 + 22
  // + 8 + 1 + 12 + 4 + 28 = 92 commands, and the notification set adds 16. The "log" set is not
  // granted.
  EXPECT_EQ(table.allowed.size(), 108u);
  std::size_t notification = 0;
  for (const auto& [identifier, grants] : table.allowed) {
    if (identifier.starts_with("plugin:notification|")) ++notification;
  }
  EXPECT_EQ(notification, 16u);
  EXPECT_EQ(table.allowed.size() - notification, 92u);
  EXPECT_TRUE(table.denied.empty());
  EXPECT_TRUE(table.command_scopes.empty());
  EXPECT_TRUE(table.global_scopes.empty());
  EXPECT_FALSE(table.app_commands_declared);
}

TEST(PermissionTableTest, CoreCommandsAreLocalAndNotificationsLocalThenRemote) {
  const ResolvedPermissionTable table = workspace_table();
  // Holds the pattern address from the first notification entry, for comparison with the later
  // ones. It points into the table, which outlives the loop.
  const url::UrlPattern* shared_pattern = nullptr;
  std::set<std::string> groups;
  for (const auto& [identifier, grants] : table.allowed) {
    SCOPED_TRACE(identifier);
    groups.insert(identifier.substr(0, identifier.find('|')));
    const bool notification = identifier.starts_with("plugin:notification|");
    // Order counts: the checks below take index 0 as the local grant and index 1 as the remote
    // one. Stopping here on a wrong size keeps those accesses in range.
    ASSERT_EQ(grants.size(), notification ? 2u : 1u);
    EXPECT_TRUE(std::holds_alternative<LocalGrant>(grants[0].context));
    for (const CommandGrant& grant : grants) {
      ASSERT_EQ(grant.window_patterns.size(), 1u);
      EXPECT_EQ(grant.window_patterns[0].source(), "main");
      EXPECT_TRUE(grant.webview_patterns.empty());
      EXPECT_FALSE(grant.scope_key);
    }
    if (notification) {
      const auto* remote = std::get_if<RemoteGrant>(&grants[1].context);
      ASSERT_NE(remote, nullptr);
      EXPECT_EQ(remote->pattern_source, "https://app.velmo.work/*");
      ASSERT_TRUE(remote->pattern);
      // Compiled once, shared by all sixteen remote grants.
      if (shared_pattern == nullptr) shared_pattern = remote->pattern.get();
      // Compares addresses, not pattern text, so sixteen equal but separately compiled patterns
      // would fail.
      EXPECT_EQ(remote->pattern.get(), shared_pattern);
    }
  }
  const std::set<std::string> expected_groups = {
      "plugin:app",  "plugin:event",     "plugin:image", "plugin:menu",    "plugin:notification",
      "plugin:path", "plugin:resources", "plugin:tray",  "plugin:webview", "plugin:window"};
  EXPECT_EQ(groups, expected_groups);
  EXPECT_TRUE(table.allowed.contains("plugin:app|shell_version"));
  EXPECT_FALSE(table.allowed.contains("plugin:log|log"));
  EXPECT_FALSE(table.allowed.contains("plugin:window|set_title"));
}

TEST(PermissionTableTest, ServiceHostMayCarryAPort) {
  const ResolvedPermissionTable table = workspace_table("localhost:8443");
  const auto& grants = table.allowed.at("plugin:notification|notify");
  ASSERT_EQ(grants.size(), 2u);
  const auto& remote = std::get<RemoteGrant>(grants[1].context);
  EXPECT_EQ(remote.pattern_source, "https://localhost:8443/*");
  // The port becomes part of the pattern. A URL without one means port 443 under https, so it does
  // not match 8443, while path, query and fragment are free.
  EXPECT_TRUE(remote.pattern->matches("https://localhost:8443/room?id=1#top"));
  EXPECT_FALSE(remote.pattern->matches("https://localhost/room"));
}

TEST(PermissionTableTest, BadCapabilitiesAreErrors) {
  const PermissionCatalog catalog = build_permission_catalog();
  struct Case {
    const char* meaning;
    Capability capability;
  };
  // Each capability has one mistake and is otherwise complete, so that the error can only come
  // from that. "tray:default" fails because the catalog key is "core:tray", and the last row fails
  // because local is off unless it is set.
  const Case cases[] = {
      {"URL pattern that does not compile",
       {.identifier = "c",
        .windows = {"main"},
        .remote_urls = {"https://host/("},
        .permissions = {"notification:default"}}},
      {"window glob that does not compile",
       {.identifier = "c", .windows = {"ma[in"}, .local = true, .permissions = {"log:default"}}},
      {"unknown group",
       {.identifier = "c", .windows = {"main"}, .local = true, .permissions = {"tray:default"}}},
      {"unknown permission",
       {.identifier = "c",
        .windows = {"main"},
        .local = true,
        .permissions = {"core:window:allow-fly"}}},
      {"neither local nor remote",
       {.identifier = "c", .windows = {"main"}, .permissions = {"log:default"}}},
  };
  for (const Case& c : cases) {
    // The span presents the single capability as a list of one without copying it.
    const auto table = resolve_permission_table(catalog, std::span(&c.capability, 1));
    ASSERT_FALSE(table) << c.meaning;
    // The message has to name the capability at fault, since a caller may pass several at once.
    EXPECT_NE(table.error().find("capability \"c\""), std::string::npos) << table.error();
  }
}

TEST(PermissionTableTest, DenyPermissionsFillTheDeniedMap) {
  // The two permissions name different commands, which shows that a denied command gets no entry
  // in the allowed map: each map ends up with exactly one.
  const Capability capability{.identifier = "c",
                              .windows = {"main"},
                              .local = true,
                              .permissions = {"core:window:deny-close", "core:window:allow-title"}};
  const auto table =
      resolve_permission_table(build_permission_catalog(), std::span(&capability, 1));
  ASSERT_TRUE(table) << table.error();
  EXPECT_EQ(table->denied.size(), 1u);
  EXPECT_TRUE(table->denied.contains("plugin:window|close"));
  EXPECT_EQ(table->allowed.size(), 1u);
  EXPECT_TRUE(table->allowed.contains("plugin:window|title"));
}

}  // namespace
}  // namespace velmo::access
