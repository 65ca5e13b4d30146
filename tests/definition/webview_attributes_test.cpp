#include "definition/webview_attributes.h"

#include <gtest/gtest.h>

#include "definition/main_window.h"
#include "definition/window_definition_json.h"

namespace velmo::definition {
namespace {

constexpr std::string_view kOrigin = "http://velmo.localhost";

WindowDefinition read(const Json& object) {
  auto definition = window_definition_from_json(object);
  EXPECT_TRUE(definition.has_value()) << object.dump() << ": " << definition.error();
  return definition.value_or(WindowDefinition{});
}

WebviewAttributes attributes(const WindowDefinition& definition,
                             std::string_view origin = kOrigin) {
  auto derived = webview_attributes(definition, origin);
  EXPECT_TRUE(derived.has_value()) << derived.error();
  return derived.value_or(WebviewAttributes(*url::parse("about:blank")));
}

TEST(WebviewAttributes, OfTheMainWindow) {
  auto main = main_window_definition("app.velmo.work");
  ASSERT_TRUE(main.has_value()) << main.error();
  const WebviewAttributes a = attributes(*main);
  EXPECT_EQ(a.first_address.href(), "https://app.velmo.work/login");
  EXPECT_TRUE(a.devtools);
  EXPECT_FALSE(a.zoom_hotkeys_enabled);
  EXPECT_FALSE(a.incognito);
  EXPECT_TRUE(a.drag_drop_enabled);
  EXPECT_FALSE(a.user_agent);
  EXPECT_FALSE(a.additional_browser_args);
  EXPECT_FALSE(a.proxy_url);
  EXPECT_FALSE(a.background_color);
  EXPECT_FALSE(a.window_effects);
  EXPECT_FALSE(a.background_throttling);
}

TEST(WebviewAttributes, ResolvesTheFirstAddressByItsKind) {
  EXPECT_EQ(attributes(WindowDefinition{}).first_address.href(),
            "http://velmo.localhost/index.html");
  EXPECT_EQ(attributes(WindowDefinition{}, "velmo://localhost").first_address.href(),
            "velmo://localhost/index.html");
  EXPECT_EQ(attributes(read({{"url", "velmo://localhost/x"}})).first_address.href(),
            "velmo://localhost/x");
  EXPECT_EQ(attributes(read({{"url", "http://example.com:8080/a?b#c"}})).first_address.href(),
            "http://example.com:8080/a?b#c");
}

TEST(WebviewAttributes, CountsAnAbsentDevtoolsAsOn) {
  EXPECT_TRUE(attributes(read(Json::object())).devtools);
  EXPECT_TRUE(attributes(read({{"devtools", true}})).devtools);
  EXPECT_FALSE(attributes(read({{"devtools", false}})).devtools);
}

TEST(WebviewAttributes, CarriesOptionalValuesOnlyWhenPresent) {
  const WebviewAttributes a = attributes(read({{"userAgent", "Velmo/1"},
                                               {"additionalBrowserArgs", "--x"},
                                               {"proxyUrl", "http://proxy.local:3128"},
                                               {"backgroundColor", {9, 8, 7, 6}},
                                               {"backgroundThrottling", "disabled"},
                                               {"windowEffects", {{"effects", {"acrylic"}}}}}));
  EXPECT_EQ(a.user_agent, "Velmo/1");
  EXPECT_EQ(a.additional_browser_args, "--x");
  ASSERT_TRUE(a.proxy_url);
  EXPECT_EQ(a.proxy_url->href(), "http://proxy.local:3128/");
  EXPECT_EQ(a.background_color, (Color{9, 8, 7, 6}));
  EXPECT_EQ(a.background_throttling, BackgroundThrottling::Disabled);
  EXPECT_EQ(a.window_effects, (WindowEffects{{WindowEffect::Acrylic}, {}, {}, {}}));
}

struct FlagCase {
  const char* key;
  bool WebviewAttributes::*member;
};

TEST(WebviewAttributes, PassesTheFlagsAsTheyStand) {
  const FlagCase cases[] = {
      {"incognito", &WebviewAttributes::incognito},
      {"focus", &WebviewAttributes::focus},
      {"zoomHotkeysEnabled", &WebviewAttributes::zoom_hotkeys_enabled},
      {"useHttpsScheme", &WebviewAttributes::use_https_scheme},
      {"browserExtensionsEnabled", &WebviewAttributes::browser_extensions_enabled},
      {"generalAutofillEnabled", &WebviewAttributes::general_autofill_enabled},
      {"transparent", &WebviewAttributes::transparent},
      {"acceptFirstMouse", &WebviewAttributes::accept_first_mouse},
      {"javascriptDisabled", &WebviewAttributes::javascript_disabled},
      {"allowLinkPreview", &WebviewAttributes::allow_link_preview},
      {"dragDropEnabled", &WebviewAttributes::drag_drop_enabled},
  };
  const WebviewAttributes defaults = attributes(WindowDefinition{});
  for (const FlagCase& c : cases) {
    const bool flipped = !(defaults.*c.member);
    EXPECT_EQ(attributes(read({{c.key, flipped}})).*c.member, flipped) << c.key;
  }
  EXPECT_EQ(attributes(read({{"scrollBarStyle", "fluentOverlay"}})).scroll_bar_style,
            ScrollBarStyle::FluentOverlay);
}

struct CommandLineCase {
  const char* name;
  Json definition;
  const char* expected;
};

TEST(EngineCommandLine, DefaultsAndProxies) {
  const std::string standard =
      "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection"
      " --autoplay-policy=no-user-gesture-required";
  const CommandLineCase cases[] = {
      {"default", Json::object(), ""},
      {"http proxy",
       {{"proxyUrl", "http://proxy.local:8080"}},
       " --proxy-server=http://proxy.local:8080"},
      {"http proxy on its default port",
       {{"proxyUrl", "http://proxy.local"}},
       " --proxy-server=http://proxy.local:80"},
      {"socks5 proxy",
       {{"proxyUrl", "socks5://10.0.0.2:1080"}},
       " --proxy-server=socks5://10.0.0.2:1080"},
  };
  for (const CommandLineCase& c : cases) {
    EXPECT_EQ(engine_command_line(read(c.definition)), standard + c.expected) << c.name;
  }
}

TEST(EngineCommandLine, GivenArgumentsReplaceTheDefaultButKeepTheProxy) {
  EXPECT_EQ(engine_command_line(read({{"additionalBrowserArgs", "--lang=de"}})), "--lang=de");
  EXPECT_EQ(engine_command_line(
                read({{"additionalBrowserArgs", "--lang=de"}, {"proxyUrl", "socks5://p:9"}})),
            "--lang=de --proxy-server=socks5://p:9");
}

}  // namespace
}  // namespace velmo::definition
