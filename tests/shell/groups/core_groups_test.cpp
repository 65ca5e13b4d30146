// The core groups' menu activations over a backend of the test's own.
#include "shell/groups/core_groups.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "shell/groups/menu_group.h"
#include "tests/shell/groups/page_fixture.h"
#include "tests/shell/groups/test_backend.h"

namespace velmo::shell {
namespace {

MenuSnapshot item(MenuNodeKind kind, std::string id, std::string predefined = {},
                  std::shared_ptr<MenuNode> node = {}) {
  MenuSnapshot snapshot;
  snapshot.kind = kind;
  snapshot.id = std::move(id);
  snapshot.predefined = std::move(predefined);
  snapshot.node = node;
  return snapshot;
}

TEST(CoreGroups, APredefinedItemActsNativelyAndAnyOtherReachesThePage) {
  TestBackend backend;
  CoreGroups groups(backend);
  auto check = std::make_shared<MenuNode>(MenuNodeKind::kCheck, "check");
  struct Case {
    MenuSnapshot item;
    bool checked;
    std::vector<std::string> done;  // by the window
    bool reported;                  // as the page's event
  };
  const Case cases[] = {
      {item(MenuNodeKind::kPredefined, "c", "copy"), false, {"copy"}, false},
      {item(MenuNodeKind::kPredefined, "m", "minimize"), false, {"minimize"}, false},
      {item(MenuNodeKind::kPredefined, "q", "quit"), false, {"close"}, false},
      // The platform cannot: the page hears of it instead.
      {item(MenuNodeKind::kPredefined, "f", "fullscreen"), false, {}, true},
      {item(MenuNodeKind::kPredefined, "a", "about"), false, {}, true},
      {item(MenuNodeKind::kCheck, "check", "", check), true, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.id);
    backend.windows["main"].done.clear();
    // A listener of the menu event in the main window's page, on a channel of its own.
    PageState& pages = groups.pages();
    pages.forget("main");
    ASSERT_FALSE(pages.channels.open("main", "menu-channel", kOrigin).has_value());
    ASSERT_TRUE(pages.events
                    .listen({.event = std::string(kMenuEvent),
                             .target = {},
                             .webview = "main",
                             .channel = "menu-channel",
                             .handler = 1})
                    .has_value());
    groups.menu_activated("main", c.item, c.checked);
    EXPECT_EQ(backend.windows["main"].done, c.done);
    EXPECT_EQ(pages.channels.queued("main", "menu-channel"), c.reported ? 1u : 0u);
  }
  const std::scoped_lock lock(menu_lock());
  EXPECT_TRUE(check->checked);
}

}  // namespace
}  // namespace velmo::shell
