// The values a definition gets when it leaves settings out.
#include "definition/window_definition.h"

#include <gtest/gtest.h>

#include "definition/window_definition_json.h"

namespace velmo::definition {
namespace {

TEST(WindowDefinitionDefaults, EverySettingLeftOutTakesItsDefault) {
  // Goes through the reader with an empty object instead of constructing a definition, so it also
  // shows that no setting is required.
  auto read = window_definition_from_json(Json::object());
  ASSERT_TRUE(read.has_value()) << read.error();
  const WindowDefinition& d = *read;
  EXPECT_EQ(d.label, "main");
  EXPECT_TRUE(d.create);
  // std::get throws when the address is of another kind, so this line checks the kind as well as
  // the path.
  EXPECT_EQ(std::get<AppPath>(d.url).path, "index.html");
  // For optional settings, here and below, EXPECT_FALSE means that no value is present. For plain
  // bools such as center it means the value is false.
  EXPECT_FALSE(d.user_agent);
  EXPECT_TRUE(d.drag_drop_enabled);
  EXPECT_FALSE(d.center);
  EXPECT_FALSE(d.x);
  EXPECT_FALSE(d.y);
  EXPECT_EQ(d.width, 800.0);
  EXPECT_EQ(d.height, 600.0);
  EXPECT_FALSE(d.min_width);
  EXPECT_FALSE(d.min_height);
  EXPECT_FALSE(d.max_width);
  EXPECT_FALSE(d.max_height);
  // Absent, not a flag set to false; the two are different values of this setting.
  EXPECT_FALSE(d.prevent_overflow);
  EXPECT_TRUE(d.resizable);
  EXPECT_TRUE(d.maximizable);
  EXPECT_TRUE(d.minimizable);
  EXPECT_TRUE(d.closable);
  EXPECT_EQ(d.title, kDefaultWindowTitle);
  EXPECT_FALSE(d.fullscreen);
  EXPECT_TRUE(d.focus);
  EXPECT_TRUE(d.focusable);
  EXPECT_FALSE(d.transparent);
  EXPECT_FALSE(d.maximized);
  EXPECT_TRUE(d.visible);
  EXPECT_TRUE(d.decorations);
  EXPECT_FALSE(d.always_on_bottom);
  EXPECT_FALSE(d.always_on_top);
  EXPECT_FALSE(d.visible_on_all_workspaces);
  EXPECT_FALSE(d.content_protected);
  EXPECT_FALSE(d.skip_taskbar);
  EXPECT_FALSE(d.window_classname);
  EXPECT_FALSE(d.theme);
  EXPECT_EQ(d.title_bar_style, TitleBarStyle::Visible);
  EXPECT_FALSE(d.traffic_light_position);
  EXPECT_FALSE(d.hidden_title);
  EXPECT_FALSE(d.accept_first_mouse);
  EXPECT_FALSE(d.tabbing_identifier);
  EXPECT_FALSE(d.additional_browser_args);
  EXPECT_TRUE(d.shadow);
  EXPECT_FALSE(d.window_effects);
  EXPECT_FALSE(d.incognito);
  EXPECT_FALSE(d.parent);
  EXPECT_FALSE(d.proxy_url);
  EXPECT_FALSE(d.zoom_hotkeys_enabled);
  EXPECT_FALSE(d.browser_extensions_enabled);
  EXPECT_FALSE(d.use_https_scheme);
  // An optional bool with no value. The web view attributes later count this as on, so it must not
  // be read as "devtools off".
  EXPECT_FALSE(d.devtools);
  EXPECT_FALSE(d.background_color);
  EXPECT_FALSE(d.background_throttling);
  EXPECT_FALSE(d.javascript_disabled);
  EXPECT_TRUE(d.allow_link_preview);
  EXPECT_FALSE(d.disable_input_accessory_view);
  EXPECT_FALSE(d.data_directory);
  EXPECT_FALSE(d.data_store_identifier);
  EXPECT_EQ(d.scroll_bar_style, ScrollBarStyle::Default);
  EXPECT_FALSE(d.activity_name);
  EXPECT_FALSE(d.created_by_activity_name);
  EXPECT_FALSE(d.requested_by_scene_identifier);
  EXPECT_TRUE(d.general_autofill_enabled);
}

}  // namespace
}  // namespace velmo::definition
