// The main window's values; every other setting stays as a definition leaves it.
#include "definition/main_window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

#include "definition/service.h"

namespace velmo::definition {
namespace {

// Every setting of `a` and `b` agrees.
void expect_same_settings(const WindowDefinition& a, const WindowDefinition& b) {
  EXPECT_EQ(a.label, b.label);
  EXPECT_EQ(a.create, b.create);
  EXPECT_EQ(a.url.index(), b.url.index());
  EXPECT_EQ(content_address_text(a.url), content_address_text(b.url));
  EXPECT_EQ(a.user_agent, b.user_agent);
  EXPECT_EQ(a.drag_drop_enabled, b.drag_drop_enabled);
  EXPECT_EQ(a.center, b.center);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.min_width, b.min_width);
  EXPECT_EQ(a.min_height, b.min_height);
  EXPECT_EQ(a.max_width, b.max_width);
  EXPECT_EQ(a.max_height, b.max_height);
  EXPECT_EQ(a.prevent_overflow, b.prevent_overflow);
  EXPECT_EQ(a.resizable, b.resizable);
  EXPECT_EQ(a.maximizable, b.maximizable);
  EXPECT_EQ(a.minimizable, b.minimizable);
  EXPECT_EQ(a.closable, b.closable);
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.fullscreen, b.fullscreen);
  EXPECT_EQ(a.focus, b.focus);
  EXPECT_EQ(a.focusable, b.focusable);
  EXPECT_EQ(a.transparent, b.transparent);
  EXPECT_EQ(a.maximized, b.maximized);
  EXPECT_EQ(a.visible, b.visible);
  EXPECT_EQ(a.decorations, b.decorations);
  EXPECT_EQ(a.always_on_bottom, b.always_on_bottom);
  EXPECT_EQ(a.always_on_top, b.always_on_top);
  EXPECT_EQ(a.visible_on_all_workspaces, b.visible_on_all_workspaces);
  EXPECT_EQ(a.content_protected, b.content_protected);
  EXPECT_EQ(a.skip_taskbar, b.skip_taskbar);
  EXPECT_EQ(a.window_classname, b.window_classname);
  EXPECT_EQ(a.theme, b.theme);
  EXPECT_EQ(a.title_bar_style, b.title_bar_style);
  EXPECT_EQ(a.traffic_light_position, b.traffic_light_position);
  EXPECT_EQ(a.hidden_title, b.hidden_title);
  EXPECT_EQ(a.accept_first_mouse, b.accept_first_mouse);
  EXPECT_EQ(a.tabbing_identifier, b.tabbing_identifier);
  EXPECT_EQ(a.additional_browser_args, b.additional_browser_args);
  EXPECT_EQ(a.shadow, b.shadow);
  EXPECT_EQ(a.window_effects, b.window_effects);
  EXPECT_EQ(a.incognito, b.incognito);
  EXPECT_EQ(a.parent, b.parent);
  EXPECT_EQ(a.proxy_url.has_value(), b.proxy_url.has_value());
  if (a.proxy_url && b.proxy_url) {
    EXPECT_EQ(a.proxy_url->href(), b.proxy_url->href());
  }
  EXPECT_EQ(a.zoom_hotkeys_enabled, b.zoom_hotkeys_enabled);
  EXPECT_EQ(a.browser_extensions_enabled, b.browser_extensions_enabled);
  EXPECT_EQ(a.use_https_scheme, b.use_https_scheme);
  EXPECT_EQ(a.devtools, b.devtools);
  EXPECT_EQ(a.background_color, b.background_color);
  EXPECT_EQ(a.background_throttling, b.background_throttling);
  EXPECT_EQ(a.javascript_disabled, b.javascript_disabled);
  EXPECT_EQ(a.allow_link_preview, b.allow_link_preview);
  EXPECT_EQ(a.disable_input_accessory_view, b.disable_input_accessory_view);
  EXPECT_EQ(a.data_directory, b.data_directory);
  EXPECT_EQ(a.data_store_identifier, b.data_store_identifier);
  EXPECT_EQ(a.scroll_bar_style, b.scroll_bar_style);
  EXPECT_EQ(a.activity_name, b.activity_name);
  EXPECT_EQ(a.created_by_activity_name, b.created_by_activity_name);
  EXPECT_EQ(a.requested_by_scene_identifier, b.requested_by_scene_identifier);
  EXPECT_EQ(a.general_autofill_enabled, b.general_autofill_enabled);
}

TEST(MainWindowDefinition, SetsItsSevenValuesAndKeepsEveryOtherSettingNeutral) {
  auto main = main_window_definition("app.velmo.work");
  ASSERT_TRUE(main.has_value()) << main.error();
  EXPECT_EQ(main->label, "main");
  EXPECT_EQ(main->title, "Velmo Workspace");
  EXPECT_EQ(main->width, 1280.0);
  EXPECT_EQ(main->height, 800.0);
  EXPECT_EQ(main->min_width, 900.0);
  EXPECT_EQ(main->min_height, 600.0);
  const auto* address = std::get_if<ExternalAddress>(&main->url);
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->url.href(), "https://app.velmo.work/login");

  WindowDefinition rest = std::move(*main);
  const WindowDefinition neutral;
  rest.title = neutral.title;
  rest.url = neutral.url;
  rest.width = neutral.width;
  rest.height = neutral.height;
  rest.min_width.reset();
  rest.min_height.reset();
  expect_same_settings(rest, neutral);
}

TEST(MainWindowDefinition, OpensTheLoginPageOfTheHostGivenAtBuildTime) {
  auto main = main_window_definition(service_host());
  ASSERT_TRUE(main.has_value()) << main.error();
  const url::Url& login = std::get<ExternalAddress>(main->url).url;
  EXPECT_EQ(login.protocol(), "https:");
  EXPECT_EQ(login.host(), service_host());
  EXPECT_EQ(login.pathname(), "/login");
  EXPECT_EQ(login.search(), "");
  EXPECT_EQ(login.hash(), "");
}

TEST(MainWindowDefinition, KeepsThePortOfATestHost) {
  auto main = main_window_definition("localhost:8443");
  ASSERT_TRUE(main.has_value()) << main.error();
  EXPECT_EQ(std::get<ExternalAddress>(main->url).url.href(), "https://localhost:8443/login");
}

TEST(MainWindowDefinition, RefusesAHostThatMakesNoAddress) {
  auto main = main_window_definition("bad host");
  ASSERT_FALSE(main.has_value());
  EXPECT_NE(main.error().find("https://bad host/login"), std::string::npos) << main.error();
}

}  // namespace
}  // namespace velmo::definition
