// The resources a page holds by id, each web view's own.
#include "shell/groups/resource_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "tests/shell/groups/page_fixture.h"

namespace velmo::shell {
namespace {

class Other final : public Resource {
 public:
  std::string_view kind() const override { return "other"; }
};

TEST(ResourceTable, IdsBelongToOneWebViewAndNeverComeBack) {
  ResourceTable table;
  const ResourceId first = table.add("main", std::make_shared<Thing>());
  const ResourceId second = table.add("main", std::make_shared<Thing>());
  const ResourceId foreign = table.add("other", std::make_shared<Thing>());
  EXPECT_NE(first, second);
  EXPECT_TRUE(table.get("main", first).has_value());
  // Another web view's id misses, as a closed one does.
  EXPECT_FALSE(table.get("main", foreign).has_value());
  EXPECT_TRUE(table.close("main", first).has_value());
  EXPECT_FALSE(table.get("main", first).has_value());
  EXPECT_FALSE(table.close("main", first).has_value());
  // The page went away: all of it goes, and new ids are new.
  table.forget("main");
  EXPECT_EQ(table.count("main"), 0u);
  EXPECT_FALSE(table.get("main", second).has_value());
  const ResourceId later = table.add("main", std::make_shared<Thing>());
  EXPECT_GT(later, foreign);
  EXPECT_TRUE(table.get("other", foreign).has_value());
}

TEST(ResourceTable, ATypedLookUpNamesBothKinds) {
  ResourceTable table;
  const ResourceId id = table.add("main", std::make_shared<Other>());
  const auto wrong = table.get_as<Thing>("main", id, "thing");
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(wrong.error(), "resource " + std::to_string(id) + " is a other, not a thing");
}

}  // namespace
}  // namespace velmo::shell
