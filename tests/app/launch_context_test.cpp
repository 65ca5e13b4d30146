/*
 * Builds the complete launch context and checks a few values from each part, which shows that the
 * definition, permissions, assets and icon load together without an error.
 */
#include <gtest/gtest.h>

#include "app/build_launch_context.h"

namespace velmo::app {
namespace {

// The whole record assembles from compiled-in data, and its parts agree with each other.
TEST(LaunchContext, AssemblesFromCompiledInData) {
  auto context = build_launch_context();
  ASSERT_TRUE(context.has_value()) << context.error();
  EXPECT_EQ(context->product_info.name, "Velmo Workspace");
  EXPECT_EQ(context->product_info.version.to_string(), "1.0.0");
  ASSERT_EQ(context->app_definition.app.windows.size(), 1u);
  EXPECT_EQ(context->app_definition.app.windows.front().label, "main");
  // The permission tests assert the same two numbers, so a change to the catalog or the workspace
  // grants has to be made there as well.
  EXPECT_EQ(context->permissions.allowed.size(), 108u);
  EXPECT_EQ(context->permission_catalog.groups.size(), 12u);
  EXPECT_TRUE(context->assets.get("/index.html").has_value());
  ASSERT_TRUE(context->default_window_icon.has_value());
  EXPECT_EQ(context->default_window_icon->pixels.size(), 4096u);
  EXPECT_FALSE(context->application_icon.has_value());
}

}  // namespace
}  // namespace velmo::app
