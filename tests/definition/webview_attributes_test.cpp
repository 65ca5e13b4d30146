/*
 * A window definition is turned into the settings of its web view and into the command line of the
 * browser engine. Most tests write a definition as JSON, read it through read(), and hand the
 * result to attributes() or straight to engine_command_line(). Both helpers record a failure and
 * return a stand-by value, so one bad case doesn't end the test that called them.
 */
#include "definition/webview_attributes.h"

#include <gtest/gtest.h>

#include "definition/main_window.h"
#include "definition/window_definition_json.h"

namespace velmo::definition {
namespace {

// The origin has no trailing slash; the expected addresses show the slash being added when an app
// path is joined to it.
constexpr std::string_view kOrigin = "http://velmo.localhost";

// EXPECT is used because the ASSERT macros return without a value and so don't compile in a
// function that returns one. On failure the caller goes on with a default definition.
WindowDefinition read(const Json& object) {
  auto definition = window_definition_from_json(object);
  EXPECT_TRUE(definition.has_value()) << object.dump() << ": " << definition.error();
  return definition.value_or(WindowDefinition{});
}

WebviewAttributes attributes(const WindowDefinition& definition,
                             std::string_view origin = kOrigin) {
  auto derived = webview_attributes(definition, origin);
  EXPECT_TRUE(derived.has_value()) << derived.error();
  // WebviewAttributes needs a URL to be built, hence the blank page. The argument of value_or() is
  // evaluated on success too, so this address has to parse on each call.
  return derived.value_or(WebviewAttributes{*url::parse("about:blank")});
}

TEST(WebviewAttributes, OfTheMainWindow) {
  auto main = main_window_definition("app.velmo.work");
  ASSERT_TRUE(main.has_value()) << main.error();
  // The main window leaves devtools unset and zoom hotkeys off, so this also shows an unset
  // devtools coming out as true.
  const WebviewAttributes a = attributes(*main);
  EXPECT_EQ(a.first_address.href(), "https://app.velmo.work/login");
  EXPECT_TRUE(a.devtools);
  EXPECT_FALSE(a.zoom_hotkeys);
}

TEST(WebviewAttributes, ResolvesTheFirstAddressByItsKind) {
  EXPECT_EQ(attributes(WindowDefinition{}).first_address.href(),
            "http://velmo.localhost/index.html");
  // The same default path "index.html" follows whichever origin is passed in, whereas the
  // addresses below carry a scheme and keep their own host, port, query and fragment.
  EXPECT_EQ(attributes(WindowDefinition{}, "velmo://localhost").first_address.href(),
            "velmo://localhost/index.html");
  EXPECT_EQ(attributes(read({{"url", "velmo://localhost/x"}})).first_address.href(),
            "velmo://localhost/x");
  EXPECT_EQ(attributes(read({{"url", "http://example.com:8080/a?b#c"}})).first_address.href(),
            "http://example.com:8080/a?b#c");
}

TEST(WebviewAttributes, CountsAnAbsentDevtoolsAsOn) {
  // In the definition devtools has three states: absent, true and false. The derived value has
  // two, and absent joins true.
  EXPECT_TRUE(attributes(read(Json::object())).devtools);
  EXPECT_TRUE(attributes(read({{"devtools", true}})).devtools);
  EXPECT_FALSE(attributes(read({{"devtools", false}})).devtools);
}

TEST(WebviewAttributes, ZoomHotkeysOnlyWhenTheDefinitionEnablesThem) {
  EXPECT_FALSE(attributes(read(Json::object())).zoom_hotkeys);
  EXPECT_TRUE(attributes(read({{"zoomHotkeysEnabled", true}})).zoom_hotkeys);
  EXPECT_FALSE(attributes(read({{"zoomHotkeysEnabled", false}})).zoom_hotkeys);
}

struct CommandLineCase {
  const char* name;
  Json definition;
  // Holds just what follows the standard switches, including the leading space that separates the
  // two; it is empty when nothing is added.
  const char* expected;
};

TEST(EngineCommandLine, DefaultsAndProxies) {
  // The text ends without a space, so whatever is appended has to bring its own separator.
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
       {{"proxyUrl", "socks5://10.0.0.2:1081"}},
       " --proxy-server=socks5://10.0.0.2:1081"},
      {"socks5 proxy on its default port",
       {{"proxyUrl", "socks5://proxy.local"}},
       " --proxy-server=socks5://proxy.local:1080"},
  };
  for (const CommandLineCase& c : cases) {
    // The port is written out even when the proxy URL omits it: 80 for http and 1080 for socks5.
    EXPECT_EQ(engine_command_line(read(c.definition)), standard + c.expected) << c.name;
  }
}

TEST(EngineCommandLine, GivenArgumentsReplaceTheDefaultButKeepTheProxy) {
  // Given arguments displace the whole standard text, so none of its switches remain. The proxy is
  // a separate setting and is still appended after them.
  EXPECT_EQ(engine_command_line(read({{"additionalBrowserArgs", "--lang=de"}})), "--lang=de");
  EXPECT_EQ(engine_command_line(
                read({{"additionalBrowserArgs", "--lang=de"}, {"proxyUrl", "socks5://p:9"}})),
            "--lang=de --proxy-server=socks5://p:9");
}

}  // namespace
}  // namespace velmo::definition
