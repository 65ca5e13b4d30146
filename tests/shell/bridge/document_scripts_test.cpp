/*
 * Checks the list of scripts injected into each page and the order they run in. Settings are
 * derived from the security definition, and document_scripts combines them with the transport and
 * plug-in scripts: an optional prototype script first, then the bridge object with key and pattern
 * filled in, then the transport in its own world, then the plug-ins. joined_scripts flattens such
 * a list into one text.
 */
#include "shell/bridge/document_scripts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "shell/bridge/page_bridge_js.h"

namespace velmo::shell {
namespace {

constexpr std::string_view kTransport = "/* transport */";

// The bridge object, as the assembly should fill it in.
std::string filled_bridge(const std::string& key, const std::string& pattern) {
  std::string script(kPageBridgeScript);
  const auto replace = [&](std::string_view placeholder, const std::string& value) {
    // Replaces the first occurrence only. The npos test is needed besides the expectation, which
    // does not stop the function, because replacing at npos would throw.
    const auto at = script.find(placeholder);
    EXPECT_NE(at, std::string::npos) << placeholder;
    if (at != std::string::npos) script.replace(at, placeholder.size(), value);
  };
  // dump() adds the quotes and escapes that make the key a string literal. The pattern is JSON
  // already and goes in as it is; dumping it would turn the object into a string.
  replace("__VELMO_INVOKE_KEY__", nlohmann::json(key).dump());
  replace("__VELMO_PATTERN__", pattern);
  return script;
}

// Only the transport is marked kBridge; the other scripts keep the default world. Each plug-in
// gets its own function so that its declarations stay out of the page's global scope.
TEST(DocumentScripts, OrderWorldsAndPluginWrapping) {
  const std::string pattern = R"({"pattern":"brownfield"})";
  struct Case {
    const char* name;
    std::optional<std::string> prototype;
    std::vector<std::string> plugins;
    std::vector<DocumentScript> expected;
  };
  const std::string bridge = filled_bridge("key", pattern);
  const Case cases[] = {
      {"bare", std::nullopt, {}, {{bridge}, {std::string(kTransport), ScriptWorld::kBridge}}},
      {"prototype first",
       "Object.freeze(Object.prototype);",
       {},
       {{"Object.freeze(Object.prototype);"},
        {bridge},
        {std::string(kTransport), ScriptWorld::kBridge}}},
      {"plug-ins last, each in a function, empty ones left out",
       std::nullopt,
       {"a();", "", "b();"},
       {{bridge},
        {std::string(kTransport), ScriptWorld::kBridge},
        {"(function () { a(); })();"},
        {"(function () { b(); })();"}}},
  };
  for (const Case& c : cases) {
    const DocumentScriptSettings settings{
        .invocation_key = "key", .pattern_json = pattern, .prototype_script = c.prototype};
    EXPECT_EQ(document_scripts(settings, kTransport, c.plugins), c.expected) << c.name;
  }
}

TEST(DocumentScripts, KeyGoesInAsAStringLiteral) {
  // A key that tried to end the literal stays inside it.
  const std::string key = R"(k"; alert(1); "\)";
  const DocumentScriptSettings settings{
      .invocation_key = key, .pattern_json = "{}", .prototype_script = std::nullopt};
  const auto scripts = document_scripts(settings, kTransport, {});
  // Bridge and transport only: without a prototype script or plug-ins, no empty entries are left
  // in their place.
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0].source, filled_bridge(key, "{}"));
  // The quotes and the final backslash are each escaped, so the only unescaped quotes are the two
  // around the literal.
  EXPECT_NE(scripts[0].source.find(R"("k\"; alert(1); \"\\")"), std::string::npos);
  EXPECT_EQ(scripts[0].source.find("__VELMO_"), std::string::npos);
}

// A default definition gives the brownfield pattern and no prototype script, so freezing has to be
// asked for.
TEST(DocumentScripts, SettingsFollowTheDefinition) {
  definition::SecuritySettings security;
  auto settings = document_script_settings("key", security);
  EXPECT_EQ(settings.invocation_key, "key");
  EXPECT_EQ(settings.pattern_json, R"({"pattern":"brownfield"})");
  EXPECT_FALSE(settings.prototype_script);
  security.freeze_prototype = true;
  security.pattern = definition::IsolationPattern{"isolation"};
  settings = document_script_settings("key", security);
  EXPECT_EQ(settings.pattern_json, R"({"pattern":"isolation"})");
  EXPECT_EQ(settings.prototype_script, "Object.freeze(Object.prototype);");
}

// Newlines go between scripts, with none at the end, and the world of each script is lost in the
// joined text.
TEST(DocumentScripts, JoinedInOrderOnePerLine) {
  EXPECT_EQ(joined_scripts({}), "");
  EXPECT_EQ(joined_scripts({{"a"}, {"b", ScriptWorld::kBridge}, {"c"}}), "a\nb\nc");
}

}  // namespace
}  // namespace velmo::shell
