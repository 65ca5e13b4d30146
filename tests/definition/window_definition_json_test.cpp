#include "definition/window_definition_json.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmo::definition {
namespace {

using Check = std::function<bool(const WindowDefinition&)>;

// One row per setting, in declared order: its key and aliases, a value it accepts with the
// check of what that value sets, and a value of the wrong type or form.
struct SettingCase {
  // The main spelling. Error messages quote it even when the input used an alias.
  std::string key;
  // Listed in the same order as in window_settings(), since the two lists are compared as vectors.
  std::vector<std::string> aliases;
  // Has to differ from the setting's default; otherwise the check would pass without the value
  // having been read.
  Json good;
  // Has to be false for a default definition. For an optional bool such as devtools this means
  // comparing with false: a plain negation would also hold while the setting is absent.
  Check check;
  // Tried under the last alias, or under the key when there is none. It may be of the right type
  // and still be refused, such as a theme named "purple" or a margin of -1.
  Json bad;
};

// Fills the identifier with 0, 1, 2 and so on up to 15, so a swapped, shifted or missing byte
// changes the comparison. A constant fill would hide a wrong order.
DataStoreIdentifier counting_bytes() {
  DataStoreIdentifier bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

std::vector<SettingCase> setting_cases() {
  using D = const WindowDefinition&;
  return {
      {"label", {}, "side", [](D d) { return d.label == "side"; }, 5},
      {"create", {}, false, [](D d) { return !d.create; }, "no"},
      {"url",
       {},
       "https://example.com/x",
       [](D d) {
         return std::holds_alternative<ExternalAddress>(d.url) &&
                content_address_text(d.url) == "https://example.com/x";
       },
       7},
      {"userAgent", {"user-agent"}, "UA/1", [](D d) { return d.user_agent == "UA/1"; }, true},
      {"dragDropEnabled",
       {"drag-drop-enabled"},
       false,
       [](D d) { return !d.drag_drop_enabled; },
       0},
      {"center", {}, true, [](D d) { return d.center; }, "yes"},
      {"x", {}, 10.5, [](D d) { return d.x == 10.5; }, "10"},
      {"y", {}, -4, [](D d) { return d.y == -4.0; }, true},
      {"width", {}, 1024, [](D d) { return d.width == 1024.0; }, "wide"},
      {"height", {}, 700.5, [](D d) { return d.height == 700.5; }, nullptr},
      {"minWidth", {"min-width"}, 900, [](D d) { return d.min_width == 900.0; }, "900"},
      {"minHeight", {"min-height"}, 600, [](D d) { return d.min_height == 600.0; }, false},
      {"maxWidth", {"max-width"}, 2000, [](D d) { return d.max_width == 2000.0; }, Json::array()},
      {"maxHeight",
       {"max-height"},
       1500,
       [](D d) { return d.max_height == 1500.0; },
       Json::object()},
      {"preventOverflow",
       {"prevent-overflow"},
       {{"width", 10}, {"height", 20}},
       [](D d) {
         return d.prevent_overflow == PreventOverflow(OverflowMargin{10, 20});
       },
       {{"width", -1}, {"height", 20}}},
      {"resizable", {}, false, [](D d) { return !d.resizable; }, 1},
      {"maximizable", {}, false, [](D d) { return !d.maximizable; }, "false"},
      {"minimizable", {}, false, [](D d) { return !d.minimizable; }, nullptr},
      {"closable", {}, false, [](D d) { return !d.closable; }, Json::array()},
      {"title", {}, "T", [](D d) { return d.title == "T"; }, 3},
      {"fullscreen", {}, true, [](D d) { return d.fullscreen; }, "1"},
      {"focus", {}, false, [](D d) { return !d.focus; }, 0},
      {"focusable", {}, false, [](D d) { return !d.focusable; }, "no"},
      {"transparent", {}, true, [](D d) { return d.transparent; }, 1},
      {"maximized", {}, true, [](D d) { return d.maximized; }, "yes"},
      {"visible", {}, false, [](D d) { return !d.visible; }, Json::object()},
      {"decorations", {}, false, [](D d) { return !d.decorations; }, 2},
      {"alwaysOnBottom", {"always-on-bottom"}, true, [](D d) { return d.always_on_bottom; }, 1},
      {"alwaysOnTop", {"always-on-top"}, true, [](D d) { return d.always_on_top; }, 1},
      {"visibleOnAllWorkspaces",
       {"visible-on-all-workspaces"},
       true,
       [](D d) { return d.visible_on_all_workspaces; },
       1},
      {"contentProtected", {"content-protected"}, true, [](D d) { return d.content_protected; }, 1},
      {"skipTaskbar", {"skip-taskbar"}, true, [](D d) { return d.skip_taskbar; }, 1},
      {"windowClassname", {}, "VelmoWnd", [](D d) { return d.window_classname == "VelmoWnd"; }, 1},
      {"theme", {}, "dark", [](D d) { return d.theme == Theme::Dark; }, "purple"},
      {"titleBarStyle",
       {"title-bar-style"},
       "overlay",
       [](D d) { return d.title_bar_style == TitleBarStyle::Overlay; },
       "hidden"},
      {"trafficLightPosition",
       {"traffic-light-position"},
       {{"x", 1}, {"y", 2.5}},
       [](D d) {
         return d.traffic_light_position == LogicalPosition{1, 2.5};
       },
       {{"x", 1}}},
      {"hiddenTitle", {"hidden-title"}, true, [](D d) { return d.hidden_title; }, 1},
      {"acceptFirstMouse",
       {"accept-first-mouse"},
       true,
       [](D d) { return d.accept_first_mouse; },
       1},
      {"tabbingIdentifier",
       {"tabbing-identifier"},
       "tabs",
       [](D d) { return d.tabbing_identifier == "tabs"; },
       1},
      {"additionalBrowserArgs",
       {"additional-browser-args"},
       "--a",
       [](D d) { return d.additional_browser_args == "--a"; },
       1},
      {"shadow", {}, false, [](D d) { return !d.shadow; }, 1},
      {"windowEffects",
       {"window-effects"},
       {{"effects", {"mica", "blur"}}, {"state", "active"}, {"radius", 4}, {"color", "#102030"}},
       [](D d) {
         return d.window_effects == WindowEffects{{WindowEffect::Mica, WindowEffect::Blur},
                                                  EffectState::Active,
                                                  4.0,
                                                  Color{0x10, 0x20, 0x30, 255}};
       },
       {{"effects", {"sparkle"}}}},
      {"incognito", {}, true, [](D d) { return d.incognito; }, 1},
      {"parent", {}, "main", [](D d) { return d.parent == "main"; }, 1},
      {"proxyUrl",
       {"proxy-url"},
       "socks5://127.0.0.1:1080",
       [](D d) { return d.proxy_url && d.proxy_url->href() == "socks5://127.0.0.1:1080"; },
       "ftp://proxy:21"},
      {"zoomHotkeysEnabled",
       {"zoom-hotkeys-enabled"},
       true,
       [](D d) { return d.zoom_hotkeys_enabled; },
       1},
      {"browserExtensionsEnabled",
       {"browser-extensions-enabled"},
       true,
       [](D d) { return d.browser_extensions_enabled; },
       1},
      {"useHttpsScheme", {"use-https-scheme"}, true, [](D d) { return d.use_https_scheme; }, 1},
      {"devtools", {}, false, [](D d) { return d.devtools == false; }, "off"},
      {"backgroundColor",
       {"background-color"},
       {1, 2, 3, 4},
       [](D d) {
         return d.background_color == Color{1, 2, 3, 4};
       },
       {1, 2, 3}},
      {"backgroundThrottling",
       {"background-throttling"},
       "suspend",
       [](D d) { return d.background_throttling == BackgroundThrottling::Suspend; },
       "sometimes"},
      {"javascriptDisabled",
       {"javascript-disabled"},
       true,
       [](D d) { return d.javascript_disabled; },
       1},
      {"allowLinkPreview",
       {"allow-link-preview"},
       false,
       [](D d) { return !d.allow_link_preview; },
       1},
      {"disableInputAccessoryView",
       {"disable-input-accessory-view", "disable_input_accessory_view"},
       true,
       [](D d) { return d.disable_input_accessory_view; },
       1},
      {"dataDirectory",
       {"data-directory"},
       "profiles/J\u00f6rg",
       [](D d) { return d.data_directory == std::filesystem::path(u8"profiles/J\u00f6rg"); },
       5},
      {"dataStoreIdentifier",
       {"data-store-identifier"},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       [](D d) { return d.data_store_identifier == counting_bytes(); },
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"scrollBarStyle",
       {"scroll-bar-style"},
       "fluentOverlay",
       [](D d) { return d.scroll_bar_style == ScrollBarStyle::FluentOverlay; },
       "overlay"},
      {"activityName", {"activity-name"}, "A", [](D d) { return d.activity_name == "A"; }, 1},
      {"createdByActivityName",
       {"created-by-activity-name"},
       "B",
       [](D d) { return d.created_by_activity_name == "B"; },
       1},
      {"requestedBySceneIdentifier",
       {"requested-by-scene-identifier"},
       "C",
       [](D d) { return d.requested_by_scene_identifier == "C"; },
       1},
      {"generalAutofillEnabled",
       {"general-autofill-enabled"},
       false,
       [](D d) { return !d.general_autofill_enabled; },
       1},
  };
}

TEST(WindowSettings, ListsTheSixtyOneKeysAndAliasesInDeclaredOrder) {
  const auto cases = setting_cases();
  const auto settings = window_settings();
  // Both sizes are asserted before the loop, as it indexes the two lists with one counter.
  ASSERT_EQ(settings.size(), 61u);
  ASSERT_EQ(cases.size(), 61u);
  for (std::size_t i = 0; i < settings.size(); ++i) {
    EXPECT_EQ(settings[i].key, cases[i].key) << "#" << i + 1;
    std::vector<std::string> aliases;
    for (std::string_view alias : settings[i].aliases) {
      // Empty alias entries are skipped, so a setting with fewer aliases still compares equal to
      // its row.
      if (!alias.empty()) aliases.emplace_back(alias);
    }
    EXPECT_EQ(aliases, cases[i].aliases) << cases[i].key;
  }
}

TEST(WindowDefinitionFromJson, ReadsEverySettingUnderItsKeyAndEachAlias) {
  for (const SettingCase& c : setting_cases()) {
    std::vector<std::string> spellings = c.aliases;
    // The key goes in front of the aliases, so each spelling is tried alone in its own object. The
    // accessory view setting, for instance, is read three times.
    spellings.insert(spellings.begin(), c.key);
    for (const std::string& spelling : spellings) {
      auto read = window_definition_from_json(Json{{spelling, c.good}});
      ASSERT_TRUE(read.has_value()) << spelling << ": " << read.error();
      EXPECT_TRUE(c.check(*read)) << spelling << " = " << c.good.dump();
      // Guards the table itself: a row whose check holds for a default definition would prove
      // nothing about reading.
      EXPECT_FALSE(c.check(WindowDefinition{})) << c.key << ": check passes on the default";
    }
  }
}

TEST(WindowDefinitionFromJson, RefusesAValueOfTheWrongFormNamingTheKey) {
  for (const SettingCase& c : setting_cases()) {
    // Using an alias where there is one shows that the message names the key and not the spelling
    // found in the input: "min-width" with a bad value is reported as "minWidth".
    const std::string spelling = c.aliases.empty() ? c.key : c.aliases.back();
    auto read = window_definition_from_json(Json{{spelling, c.bad}});
    ASSERT_FALSE(read.has_value()) << spelling << " = " << c.bad.dump();
    // The quotes are part of the search, so a short key such as "x" can't match a letter inside
    // some other word.
    EXPECT_NE(read.error().find("\"" + c.key + "\""), std::string::npos) << read.error();
  }
}

TEST(WindowDefinitionFromJson, ReadsACommandsOptionsText) {
  // Parsed text holds unsigned integers where literals in code hold signed ones.
  auto read = window_definition_from_json(Json::parse(R"({
      "label": "side", "url": "pages/side.html", "width": 640, "min-width": 320,
      "background-color": [16, 32, 48, 255], "preventOverflow": {"width": 4, "height": 8},
      "dataStoreIdentifier": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]})"));
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->label, "side");
  EXPECT_EQ(std::get<AppPath>(read->url).path, "pages/side.html");
  EXPECT_EQ(read->width, 640.0);
  // Height is not in the text and keeps its default of 600, while the settings around it change.
  EXPECT_EQ(read->height, 600.0);
  EXPECT_EQ(read->min_width, 320.0);
  EXPECT_EQ(read->background_color, (Color{16, 32, 48, 255}));
  EXPECT_EQ(read->prevent_overflow, PreventOverflow(OverflowMargin{4, 8}));
  EXPECT_EQ(read->data_store_identifier, counting_bytes());
}

TEST(WindowDefinitionFromJson, RefusesUnknownKeysNamingThem) {
  // Spellings are matched exactly, including case. The underscore form is unknown for minWidth,
  // though one other setting lists such an alias. The empty key is refused as well, even though
  // alias lists may hold empty entries.
  for (const char* key : {"minwidth", "min_width", "MinWidth", "icon", ""}) {
    // The title is valid, so the refusal can come only from the second key.
    auto read = window_definition_from_json(Json{{"title", "ok"}, {key, 1}});
    ASSERT_FALSE(read.has_value()) << key;
    EXPECT_NE(read.error().find(std::string("unknown window setting \"") + key + "\""),
              std::string::npos)
        << read.error();
  }
}

TEST(WindowDefinitionFromJson, RefusesASettingGivenUnderTwoSpellings) {
  // Equal values don't excuse the repetition. The second object uses two aliases and not the key,
  // so repeats have to be tracked by setting and not by spelling.
  for (const Json& object :
       {Json{{"minWidth", 1}, {"min-width", 1}},
        Json{{"disable-input-accessory-view", true}, {"disable_input_accessory_view", true}}}) {
    auto read = window_definition_from_json(object);
    ASSERT_FALSE(read.has_value()) << object.dump();
    EXPECT_NE(read.error().find("given twice"), std::string::npos) << read.error();
  }
  // The loop above has already asserted that this same object is refused, so an error is there to
  // be read. It names the key, whichever spelling came second.
  auto read = window_definition_from_json(Json{{"minWidth", 1}, {"min-width", 1}});
  EXPECT_NE(read.error().find("\"minWidth\""), std::string::npos) << read.error();
}

TEST(WindowDefinitionFromJson, RefusesAnythingButAnObject) {
  // An empty array is refused too; an empty object, by contrast, is valid and gives the defaults.
  for (const Json& value : {Json(nullptr), Json::array(), Json("main"), Json(1)}) {
    EXPECT_FALSE(window_definition_from_json(value).has_value()) << value.dump();
  }
}

TEST(WindowDefinitionFromJson, TakesNullAsAnAbsentOptionalSetting) {
  // This holds for settings that can be absent. Where a setting has a plain value, null is
  // refused, as the table shows for height and minimizable.
  auto read = window_definition_from_json(Json{{"minWidth", nullptr}, {"proxyUrl", nullptr}});
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_FALSE(read->min_width);
  EXPECT_FALSE(read->proxy_url);
}

struct ColorCase {
  Json value;
  std::optional<Color> expected;  // absent: refused
};

// The forms are six hex digits, eight hex digits with alpha last, and an array of four integers
// from 0 to 255. In "#FF800080" the pairs give 255, 128, 0 and 128. The "#+f8000" case matters
// because some number parsers accept a sign, and "#ff8000 " because a parser may stop early at the
// space.
TEST(WindowDefinitionFromJson, ReadsBackgroundColourInItsThreeForms) {
  const ColorCase cases[] = {
      {"#ff8000", Color{255, 128, 0, 255}},
      {"#FF800080", Color{255, 128, 0, 128}},
      {{0, 10, 255, 0}, Color{0, 10, 255, 0}},
      {"#ff80", std::nullopt},
      {"ff8000", std::nullopt},
      {"#gg0000", std::nullopt},
      {"#ff8000 ", std::nullopt},
      {"#+f8000", std::nullopt},
      {{256, 0, 0, 0}, std::nullopt},
      {{-1, 0, 0, 0}, std::nullopt},
      {{1.5, 0, 0, 0}, std::nullopt},
      {{1, 2, 3, 4, 5}, std::nullopt},
  };
  for (const ColorCase& c : cases) {
    auto read = window_definition_from_json(Json{{"backgroundColor", c.value}});
    // Acceptance is compared first, and the colour is looked at only after a successful read, so
    // refused rows need no value.
    ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.value.dump();
    if (read) {
      EXPECT_EQ(read->background_color, c.expected) << c.value.dump();
    }
  }
}

struct OverflowCase {
  Json value;
  std::optional<PreventOverflow> expected;  // absent: refused
};

// Margins are whole numbers that fit 32 unsigned bits: 4294967295 is accepted and 4294967296 is
// refused. Both sides are required and an extra member is an error. False is stored as a given
// flag, which is distinct from leaving the setting out.
TEST(WindowDefinitionFromJson, ReadsPreventOverflowAsFlagOrMargin) {
  const OverflowCase cases[] = {
      {true, PreventOverflow(true)},
      {false, PreventOverflow(false)},
      {{{"width", 0}, {"height", 4294967295u}}, PreventOverflow(OverflowMargin{0, 4294967295u})},
      {{{"width", 4294967296u}, {"height", 1}}, std::nullopt},
      {{{"width", 1}}, std::nullopt},
      {{{"width", 1}, {"height", 1}, {"depth", 1}}, std::nullopt},
      {{{"width", 1.5}, {"height", 1}}, std::nullopt},
      {"true", std::nullopt},
  };
  for (const OverflowCase& c : cases) {
    auto read = window_definition_from_json(Json{{"preventOverflow", c.value}});
    ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.value.dump();
    if (read) {
      EXPECT_EQ(read->prevent_overflow, c.expected) << c.value.dump();
    }
  }
}

TEST(WindowDefinitionFromJson, RefusesUnknownOrMissingPartsOfWindowEffects) {
  // In turn: an unknown member, the required effects list missing, a bare string in place of the
  // list, and a radius given as text. The error names the outer setting in each case.
  for (const Json& effects :
       {Json{{"effects", {"mica"}}, {"blur", true}}, Json{{"state", "active"}},
        Json{{"effects", "mica"}}, Json{{"effects", {"mica"}}, {"radius", "4"}}}) {
    auto read = window_definition_from_json(Json{{"windowEffects", effects}});
    ASSERT_FALSE(read.has_value()) << effects.dump();
    EXPECT_NE(read.error().find("\"windowEffects\""), std::string::npos) << read.error();
  }
}

TEST(WindowDefinitionFromJson, RefusesAProxyWithoutAHostOrOfAnotherScheme) {
  // Only http and socks5 proxies appear among the accepted values. "socks5:proxy" has the right
  // scheme, but without the two slashes the rest is a path and no host.
  for (const char* proxy :
       {"https://proxy:443", "socks4://proxy:1080", "socks5:proxy", "not a url"}) {
    EXPECT_FALSE(window_definition_from_json(Json{{"proxyUrl", proxy}}).has_value()) << proxy;
  }
}

}  // namespace
}  // namespace velmo::definition
