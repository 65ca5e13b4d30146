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
  EXPECT_EQ(a.min_width, 900.0);
  EXPECT_EQ(a.min_height, 600.0);
  EXPECT_FALSE(a.max_width);
  EXPECT_FALSE(a.max_height);
  EXPECT_FALSE(a.position);
  EXPECT_FALSE(a.center);
  EXPECT_FALSE(a.prevent_overflow);
  EXPECT_FALSE(a.background_color);
  EXPECT_FALSE(a.window_classname);
  EXPECT_TRUE(a.resizable);
  EXPECT_TRUE(a.decorations);
  EXPECT_TRUE(a.visible);
}

struct ConstraintCase {
  Json definition;
  std::optional<double> min_width, min_height, max_width, max_height;
};

TEST(WindowAttributes, TakesEachSizeConstraintOnItsOwn) {
  const ConstraintCase cases[] = {
      {{{"minWidth", 900}}, 900.0, {}, {}, {}},
      {{{"minHeight", 600}}, {}, 600.0, {}, {}},
      {{{"maxWidth", 1600}}, {}, {}, 1600.0, {}},
      {{{"maxHeight", 1200}}, {}, {}, {}, 1200.0},
      {{{"minWidth", 300}, {"maxHeight", 900}}, 300.0, {}, {}, 900.0},
      {Json::object(), {}, {}, {}, {}},
  };
  for (const ConstraintCase& c : cases) {
    const WindowAttributes a = window_attributes(read(c.definition));
    EXPECT_EQ(a.min_width, c.min_width) << c.definition.dump();
    EXPECT_EQ(a.min_height, c.min_height) << c.definition.dump();
    EXPECT_EQ(a.max_width, c.max_width) << c.definition.dump();
    EXPECT_EQ(a.max_height, c.max_height) << c.definition.dump();
  }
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

TEST(WindowAttributes, CarriesOptionalValuesOnlyWhenPresent) {
  const WindowAttributes a = window_attributes(
      read({{"windowClassname", "VelmoWnd"}, {"backgroundColor", "#010203"}, {"theme", "light"}}));
  EXPECT_EQ(a.window_classname, "VelmoWnd");
  EXPECT_EQ(a.background_color, (Color{1, 2, 3, 255}));
  EXPECT_EQ(a.theme, Theme::Light);
}

struct FlagCase {
  const char* key;
  bool WindowAttributes::*member;
};

TEST(WindowAttributes, PassesTheFlagsAsTheyStand) {
  const FlagCase cases[] = {
      {"resizable", &WindowAttributes::resizable},
      {"maximizable", &WindowAttributes::maximizable},
      {"minimizable", &WindowAttributes::minimizable},
      {"closable", &WindowAttributes::closable},
      {"focus", &WindowAttributes::focus},
      {"focusable", &WindowAttributes::focusable},
      {"transparent", &WindowAttributes::transparent},
      {"maximized", &WindowAttributes::maximized},
      {"visible", &WindowAttributes::visible},
      {"decorations", &WindowAttributes::decorations},
      {"alwaysOnTop", &WindowAttributes::always_on_top},
      {"visibleOnAllWorkspaces", &WindowAttributes::visible_on_all_workspaces},
      {"contentProtected", &WindowAttributes::content_protected},
      {"skipTaskbar", &WindowAttributes::skip_taskbar},
      {"shadow", &WindowAttributes::shadow},
      {"center", &WindowAttributes::center},
      {"fullscreen", &WindowAttributes::fullscreen},
  };
  const WindowAttributes defaults = window_attributes(WindowDefinition{});
  for (const FlagCase& c : cases) {
    const bool flipped = !(defaults.*c.member);
    EXPECT_EQ(window_attributes(read({{c.key, flipped}})).*c.member, flipped) << c.key;
  }
}

TEST(WindowAttributes, LeavesAlwaysOnBottomOffWhateverTheDefinitionSays) {
  EXPECT_FALSE(window_attributes(read({{"alwaysOnBottom", true}})).always_on_bottom);
}

}  // namespace
}  // namespace velmo::definition
