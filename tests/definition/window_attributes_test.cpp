/*
 * Window definitions are turned into the attributes used to create a window, and logical lengths
 * into device pixels. Definitions come from main_window_definition() or from JSON through read(),
 * then pass through window_attributes(). Sizes stay logical there; device_size() and
 * device_pixels() apply the display scale as a later step.
 */
#include "definition/window_attributes.h"

#include <gtest/gtest.h>

#include "definition/main_window.h"
#include "definition/window_definition_json.h"

namespace velmo::definition {
namespace {

WindowDefinition read(const Json& object) {
  auto definition = window_definition_from_json(object);
  EXPECT_TRUE(definition.has_value()) << object.dump() << ": " << definition.error();
  // After a recorded failure the caller continues with the defaults, so its later checks may fail
  // too.
  return definition.value_or(WindowDefinition{});
}

TEST(WindowAttributes, OfTheMainWindow) {
  auto main = main_window_definition("app.velmo.work");
  ASSERT_TRUE(main.has_value()) << main.error();
  const WindowAttributes a = window_attributes(*main);
  EXPECT_EQ(a.title, "Velmo Workspace");
  EXPECT_EQ(a.client_size, (LogicalSize{1280, 800}));
  // The main window gives no coordinates, so no position is derived, rather than a position of
  // zero.
  EXPECT_FALSE(a.position);
  EXPECT_FALSE(a.prevent_overflow);
  EXPECT_FALSE(a.always_on_bottom);
}

TEST(WindowAttributes, LogicalSizesInDevicePixelsAtEachScale) {
  auto main = main_window_definition("app.velmo.work");
  ASSERT_TRUE(main.has_value()) << main.error();
  const LogicalSize client = window_attributes(*main).client_size;
  const struct {
    double scale;
    DeviceSize expected;
  } cases[] = {
      {1.0, {1280, 800}},  {1.25, {1600, 1000}}, {1.5, {1920, 1200}},
      {1.75, {2240, 1400}}, {2.0, {2560, 1600}}, {3.0, {3840, 2400}},
  };
  // Both sides are multiplied by the scale: at 1.25, 1280 becomes 1600 and 800 becomes 1000. These
  // products are whole, so rounding plays no part here.
  for (const auto& c : cases) EXPECT_EQ(device_size(client, c.scale), c.expected) << c.scale;
  // The smallest client area scales the same way.
  EXPECT_EQ(device_size({*main->min_width, *main->min_height}, 2.0), (DeviceSize{1800, 1200}));
}

TEST(WindowAttributes, DevicePixelsRoundHalvesAwayFromZero) {
  // 144 DPI (1.5): odd logical lengths land on half pixels.
  EXPECT_EQ(device_pixels(901, 1.5), 1352);
  // Negative halves show the direction: -8.5 gives -9, and -3 at 1.5 is -4.5, giving -5. Rounding
  // halves to even would give -8 and -4.
  EXPECT_EQ(device_pixels(-8.5, 1.0), -9);
  EXPECT_EQ(device_pixels(-3, 1.5), -5);
  EXPECT_EQ(device_pixels(0.4, 1.0), 0);
  // Width and height are rounded separately: 800.5 goes up to 801, 600.49 down to 600.
  EXPECT_EQ(device_size({800.5, 600.49}, 1.0), (DeviceSize{801, 600}));
}

TEST(WindowAttributes, PlacesTheWindowOnlyWhenBothCoordinatesAreGiven) {
  // A single coordinate is dropped without an error.
  EXPECT_FALSE(window_attributes(read({{"x", 40}})).position);
  EXPECT_FALSE(window_attributes(read({{"y", 40}})).position);
  EXPECT_EQ(window_attributes(read({{"x", 40}, {"y", -8.5}})).position,
            (LogicalPosition{40, -8.5}));
  // Zero counts as a given coordinate, so presence has to be tested, not the value.
  EXPECT_EQ(window_attributes(read({{"x", 0}, {"y", 0}})).position, (LogicalPosition{0, 0}));
}

TEST(WindowAttributes, TurnsPreventOverflowIntoAMarginOrNoGuard) {
  // True becomes a guard with a zero margin, which differs from no guard at all; false gives the
  // empty result.
  EXPECT_EQ(window_attributes(read({{"preventOverflow", true}})).prevent_overflow,
            (OverflowMargin{0, 0}));
  EXPECT_FALSE(window_attributes(read({{"preventOverflow", false}})).prevent_overflow);
  EXPECT_EQ(window_attributes(read({{"preventOverflow", {{"width", 8}, {"height", 16}}}}))
                .prevent_overflow,
            (OverflowMargin{8, 16}));
}

TEST(WindowAttributes, LeavesAlwaysOnBottomOffWhateverTheDefinitionSays) {
  // The JSON reader accepts this setting and stores true; it is the step to window attributes that
  // drops it.
  EXPECT_FALSE(window_attributes(read({{"alwaysOnBottom", true}})).always_on_bottom);
}

}  // namespace
}  // namespace velmo::definition
