// The menu model's bounds, driven through the menu group as pages drive it.
#include "shell/groups/menu_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/groups/menu_group.h"
#include "tests/shell/groups/group_call.h"

namespace velmo::shell {
namespace {

// Builds menu trees through the menu group's commands and checks the bounds the model keeps: a
// node once per menu, 10000 shown items and 32 levels. A submenu may sit in several menus, so a
// change below has to be checked against, and counted in, the menus above it. The helpers turn
// commands into rids, while `node` goes round the commands to read the counts stored in the page
// state. After a refused change the tests look again to see that the menu kept its old contents.
class MenuModelTest : public testing::Test {
 protected:
  // The rid of a new node, made with these arguments.
  Json make(Json args) {
    // The failure check is a non-fatal one, since a fatal one cannot be used in a function that
    // returns a value. On failure the caller gets a null rid and the test goes on.
    const auto made = call(menus_, "new", std::move(args));
    EXPECT_TRUE(made.has_value()) << made.error();
    return made ? (*made)["rid"] : Json();
  }
  Json item() { return make(Json::object()); }
  Json submenu(const std::vector<Json>& items) {
    return make({{"kind", "submenu"}, {"items", items}});
  }
  std::vector<Json> items(std::size_t count) {
    std::vector<Json> made;
    for (std::size_t i = 0; i < count; ++i) made.push_back(item());
    return made;
  }
  // Returns the whole result rather than checking it, because most callers want the error text.
  CommandResult append(const Json& menu, const std::vector<Json>& items) {
    return call(menus_, "append", {{"rid", menu}, {"items", items}});
  }
  // Counts direct items, not what nested submenus show. The rid must name a menu or submenu, as
  // the result is used unchecked.
  std::size_t size(const Json& menu) { return call(menus_, "items", {{"rid", menu}})->size(); }
  // Hands out the stored node itself, so counts read through it are current. The rid must belong
  // to "main" and be a menu node, or there is no value to dereference.
  std::shared_ptr<MenuNode> node(const Json& rid) {
    return *state_.resources.get_as<MenuNode>("main", rid.get<ResourceId>(), "menu");
  }

  // Declared before the group, which is built from it: members are initialized in this order and
  // destroyed in reverse.
  PageState state_;
  MenuGroup menus_{state_, nullptr};
};

TEST_F(MenuModelTest, AMenuListsANodeOnce) {
  const Json a = item();
  const Json b = item();
  const Json file = submenu({a});
  const std::string rid_a = a.dump();
  // The last row puts a new node before the one already present. Had items been added one at a
  // time, `b` would have gone in before `a` was refused.
  const std::pair<const char*, std::vector<Json>> refused[] = {
      {"named twice in one call", {b, b}},
      {"already in the menu", {a}},
      {"already in the menu, among others", {b, a}},
  };
  for (const auto& [name, list] : refused) {
    const auto answer = append(file, list);
    ASSERT_FALSE(answer.has_value()) << name;
    // Two equal rids mean the doubled name is reported, as for {b, b}. The rows {a} and {b, a}
    // both blame `a`, which the menu already holds.
    EXPECT_EQ(
        answer.error(),
        list.size() == 2 && list[0] == list[1]
            ? "Command plugin:menu|append: \"items\" names item " + b.dump() + " twice"
            : "Command plugin:menu|append: item " + rid_a + " is already in menu " + file.dump())
        << name;
    // Still just `a`: a refused call adds none of its items.
    EXPECT_EQ(size(file), 1u) << name;
  }
  // The same rule holds when a menu is made with its items, not only when it grows.
  EXPECT_EQ(call(menus_, "new", {{"kind", "menu"}, {"items", {b, b}}}).error(),
            "Command plugin:menu|new: \"items\" names item " + b.dump() + " twice");
  // Another menu may hold the same node.
  EXPECT_TRUE(submenu({a, b}).is_number());
}

// Each level's two submenus both hold the two of the level below: level k shows 2^(k+1) - 2
// items in a few calls, which is what a page could use to make a menu of billions.
TEST_F(MenuModelTest, SharedSubmenusCountAtEachPlaceTheyShow) {
  std::vector<Json> level = {item(), item()};
  std::size_t shown = 0;
  // No end condition: the loop leaves by the break once the bound is passed, which happens at
  // level 13 with 16382 items, after 8190 at level 12.
  for (int k = 1;; ++k) {
    const auto first = call(menus_, "new", {{"kind", "submenu"}, {"items", level}});
    // Each of the two entries counts as one plus what it shows itself: 0 gives 2, then 6, then 14.
    shown = 2 * (shown + 1);
    if (shown > kMaxMenuItems) {
      ASSERT_FALSE(first.has_value()) << "level " << k << " shows " << shown;
      EXPECT_TRUE(first.error().ends_with(
          " would show more than 10000 items (a submenu counts at each place it shows)"))
          << first.error();
      break;
    }
    ASSERT_TRUE(first.has_value()) << first.error();
    EXPECT_EQ(node((*first)["rid"])->shown_items, shown);
    // Two separate submenus over the same list are needed, since a menu may not list one node
    // twice.
    level = {(*first)["rid"], submenu(level)};
  }
}

TEST_F(MenuModelTest, GrowingASharedSubmenuCountsForEveryMenuThatHoldsIt) {
  const Json shared = submenu(items(2000));
  std::vector<Json> holders;
  for (int i = 0; i < 4; ++i) holders.push_back(submenu({shared}));
  const Json bar = make({{"kind", "menu"}, {"items", holders}});
  // A holder shows the shared submenu and its 2000 items, 2001 in all, and counts as one more in
  // the bar: 2002 each, 8008 together.
  EXPECT_EQ(node(bar)->shown_items, 4u * 2002);
  // 600 more in the shared submenu would take the bar to 4 x 2602 items.
  const std::vector<Json> more = items(600);
  // The submenu itself would hold just 2600 items. The refusal comes from the bar above, at 10408,
  // and the message names the bar.
  const auto grown = append(shared, more);
  ASSERT_FALSE(grown.has_value());
  EXPECT_EQ(grown.error(), "Command plugin:menu|append: menu " + bar.dump() +
                               " would show more than 10000 items (a submenu counts at each "
                               "place it shows)");
  EXPECT_EQ(size(shared), 2000u);
  // The count is checked beside the list, since a refused change must leave both as they were.
  EXPECT_EQ(node(shared)->shown_items, 2000u);
  // Once the bar lets one holder go, the same items fit.
  ASSERT_TRUE(call(menus_, "remove", {{"rid", bar}, {"item", holders[0]}}).has_value());
  // The first holder is already gone, so position 0 is now the second one. Removal by rid and by
  // position must both release the bar from what it no longer holds.
  ASSERT_TRUE(call(menus_, "remove_at", {{"rid", bar}, {"position", 0}}).has_value());
  EXPECT_EQ(node(bar)->shown_items, 2u * 2002);
  EXPECT_TRUE(append(shared, more).has_value());
  // 5204 items: the growth happened two levels below, and the bar's stored count followed.
  EXPECT_EQ(node(bar)->shown_items, 2u * 2602);
  // Out of the bar, but still a holder of the shared submenu, so its count grew too: one plus
  // 2600.
  EXPECT_EQ(node(holders[0])->shown_items, 2601u);
}

TEST_F(MenuModelTest, MenusNestAtMostThirtyTwoLevels) {
  // Built from the inside out: a submenu of items, then each one inside the next.
  Json inner = submenu({item()});
  // Kept because `inner` moves outwards in the loop, and the second half of the test needs the
  // deepest submenu.
  const Json innermost = inner;
  // Starts at 2 because one submenu exists already; afterwards `inner` is the outermost of 32.
  for (std::size_t level = 2; level <= kMaxMenuLevels; ++level) inner = submenu({inner});
  EXPECT_EQ(node(inner)->levels, kMaxMenuLevels);
  const auto deeper = call(menus_, "new", {{"kind", "submenu"}, {"items", {inner}}});
  ASSERT_FALSE(deeper.has_value());
  EXPECT_TRUE(deeper.error().ends_with(" would nest 33 levels of menus; at most 32"))
      << deeper.error();
  // From the inside: a submenu put into the innermost one would deepen every menu above.
  const Json empty = make({{"kind", "submenu"}});
  // An empty submenu counts as a level. The call names the innermost menu, but the error names the
  // outermost, where the depth would be 33.
  const auto below = append(innermost, {empty});
  ASSERT_FALSE(below.has_value());
  EXPECT_EQ(below.error(), "Command plugin:menu|append: menu " + inner.dump() +
                               " would nest 33 levels of menus; at most 32");
  EXPECT_EQ(size(innermost), 1u);
  // A plain item adds no level, so the deepest menu can still grow in width.
  EXPECT_TRUE(append(innermost, {item()}).has_value());
}

TEST_F(MenuModelTest, GetSearchesDepthFirstAndSharedSubmenusOnce) {
  // Two nodes may carry the same id; which one a search finds depends on the order of the walk.
  const Json deep = make({{"id", "target"}, {"text", "deep"}});
  const Json shallow = make({{"id", "target"}, {"text", "shallow"}});
  const Json shared = submenu({deep});
  const Json bar =
      make({{"kind", "menu"}, {"items", {submenu({shared}), submenu({shared}), shallow}}});
  // The shallow match is a direct item of the bar, but comes third. The walk finishes the first
  // submenu before it, and finds the deep one there.
  EXPECT_EQ(call(menus_, "get", {{"rid", bar}, {"id", "target"}})->at("text"), "deep");
  // With no match the walk covers the whole bar and meets the shared submenu by two paths.
  EXPECT_EQ(call(menus_, "get", {{"rid", bar}, {"id", "none"}}), Json(nullptr));
}

TEST_F(MenuModelTest, ASnapshotKeepsTheTreeInOrder) {
  const Json a = make({{"id", "a"}});
  const Json b = make({{"id", "b"}});
  // The items are listed against the order they were made in, so a snapshot sorted by rid would
  // fail. `a` also stands in the bar, so one node appears at two places.
  const Json inner = make({{"kind", "submenu"}, {"id", "inner"}, {"items", {b, a}}});
  const Json bar = make({{"kind", "menu"}, {"items", {a, inner}}});
  const MenuSnapshot shown = snapshot(node(bar));
  ASSERT_EQ(shown.items.size(), 2u);
  EXPECT_EQ(shown.items[0].id, "a");
  EXPECT_EQ(shown.items[1].id, "inner");
  ASSERT_EQ(shown.items[1].items.size(), 2u);
  EXPECT_EQ(shown.items[1].items[0].id, "b");
  EXPECT_EQ(shown.items[1].items[1].id, "a");
  // A snapshot item points back to its live node through a weak pointer. Locking it gives the node
  // here because the page state still owns it.
  EXPECT_EQ(shown.items[1].items[1].node.lock(), node(a));
}

}  // namespace
}  // namespace velmo::shell
