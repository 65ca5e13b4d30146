#include "definition/window_attributes.h"

#include <gtest/gtest.h>

#include "definition/main_window.h"
#include "definition/window_definition_json.h"

namespace velmo::definition {
namespace {

WindowDefinition read(const Json& object) {
  auto definition = window_definition_from_json(object);
  EXPECT_TRUE(definition.has_value()) << object.dump() << ": " << definition.error();
  return definition.value_or(WindowDefinition{});
}

TEST(WindowAttributes, OfTheMainWindow) {
  auto main = main_window_definition("app.velmo.work");
  ASSERT_TRUE(main.has_value()) << main.error();
  const WindowAttributes a = window_attributes(*main);
  EXPECT_EQ(a.title, "Velmo Workspace");
  EXPECT_EQ(a.client_size, (LogicalSize{1280, 800}));
  EXPECT_FALSE(a.position);
  EXPECT_FALSE(a.prevent_overflow);
  EXPECT_FALSE(a.always_on_bottom);
}

TEST(WindowAttributes, PlacesTheWindowOnlyWhenBothCoordinatesAreGiven) {
  EXPECT_FALSE(window_attributes(read({{"x", 40}})).position);
  EXPECT_FALSE(window_attributes(read({{"y", 40}})).position);
  EXPECT_EQ(window_attributes(read({{"x", 40}, {"y", -8.5}})).position,
            (LogicalPosition{40, -8.5}));
  EXPECT_EQ(window_attributes(read({{"x", 0}, {"y", 0}})).position, (LogicalPosition{0, 0}));
}

TEST(WindowAttributes, TurnsPreventOverflowIntoAMarginOrNoGuard) {
  EXPECT_EQ(window_attributes(read({{"preventOverflow", true}})).prevent_overflow,
            (OverflowMargin{0, 0}));
  EXPECT_FALSE(window_attributes(read({{"preventOverflow", false}})).prevent_overflow);
  EXPECT_EQ(window_attributes(read({{"preventOverflow", {{"width", 8}, {"height", 16}}}}))
                .prevent_overflow,
            (OverflowMargin{8, 16}));
}

TEST(WindowAttributes, LeavesAlwaysOnBottomOffWhateverTheDefinitionSays) {
  EXPECT_FALSE(window_attributes(read({{"alwaysOnBottom", true}})).always_on_bottom);
}

}  // namespace
}  // namespace velmo::definition
