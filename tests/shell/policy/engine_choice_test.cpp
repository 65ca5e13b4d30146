/*
 * Checks which browser engine is chosen from three facts: the VELMO_ENGINE override, whether
 * WebKitGTK has WebRTC, and whether chromium is installed. A usable override wins; otherwise
 * WebKitGTK is taken if it has WebRTC, then Chromium if it is installed, and WebKitGTK again as
 * the last resort. A second function tells whether the WebRTC answer is needed at all, and the
 * tests hold it to the choice itself. An override that cannot be followed is reported as a problem
 * and does not stop the choice.
 */
#include "shell/policy/engine_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmo::shell {
namespace {

// One row of the decision table. The facts are written in the order override, WebRTC in WebKitGTK,
// chromium installed.
struct Case {
  const char* meaning;
  EngineFacts facts;
  Engine engine;
  // True only if the override decided. A request for chromium that is not installed ends in
  // WebKitGTK with false here and a problem reported.
  bool forced;
  const char* reason_holds;  // a piece of the log's reason
  bool problem;              // the override was not honoured as written
};

TEST(EngineChoice, MachineAndOverrideDecide) {
  // An unset variable, which is not the same as an empty one: the empty string is reported as an
  // unknown value.
  const std::optional<std::string> none;
  const auto webkit = Engine::kWebKitGtk;
  const auto chromium = Engine::kChromium;
  const Case cases[] = {
      {"WebKitGTK with WebRTC: WebKitGTK", {none, true, true}, webkit, false, "has WebRTC", false},
      {"WebKitGTK with WebRTC, no chromium: WebKitGTK",
       {none, true, false},
       webkit,
       false,
       "has WebRTC",
       false},
      {"no WebRTC, chromium installed: Chromium",
       {none, false, true},
       chromium,
       false,
       "no WebRTC and chromium is installed",
       false},
      {"no WebRTC, no chromium: WebKitGTK, and the log says calls cannot work",
       {none, false, false},
       webkit,
       false,
       "calls cannot work",
       false},
      {"forced webkitgtk over the machine's choice of Chromium",
       {"webkitgtk", false, true},
       webkit,
       true,
       "VELMO_ENGINE=webkitgtk",
       false},
      {"forced chromium although WebKitGTK has WebRTC",
       {"chromium", true, true},
       chromium,
       true,
       "VELMO_ENGINE=chromium",
       false},
      {"forced chromium that is not installed: WebKitGTK, reported",
       {"chromium", false, false},
       webkit,
       false,
       "chromium is not installed",
       true},
      {"unknown value: reported, the machine decides (Chromium)",
       {"chrome", false, true},
       chromium,
       false,
       "unknown VELMO_ENGINE='chrome'",
       true},
      {"unknown value: reported, the machine decides (WebKitGTK)",
       {"WebKitGTK", true, true},
       webkit,
       false,
       "unknown VELMO_ENGINE='WebKitGTK'",
       true},
      {"value with a space is not a name",
       {"chromium ", false, true},
       chromium,
       false,
       "'chromium '",
       true},
      {"empty value: reported, the machine decides",
       {"", true, false},
       webkit,
       false,
       "unknown VELMO_ENGINE=''",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    const auto choice = choose_engine(c.facts);
    EXPECT_EQ(choice.engine, c.engine);
    EXPECT_EQ(choice.forced, c.forced);
    // Only a piece is searched for, so the wording around it may change without breaking the test.
    EXPECT_NE(choice.reason.find(c.reason_holds), std::string::npos) << choice.reason;
    EXPECT_EQ(choice.problem.has_value(), c.problem) << choice.problem.value_or("");
    if (choice.problem) {
      // The problem is in the reason too, so one log line says everything.
      EXPECT_NE(choice.reason.find(*choice.problem), std::string::npos) << choice.reason;
    }
  }
}

// The probe is worth running only if its answer can change the engine. Without chromium the result
// is WebKitGTK either way, and a known override has already decided. An unknown value such as
// "other" decides nothing, so with chromium installed it still needs the probe.
TEST(EngineChoice, OnlyAnUndecidedChoiceWithChromiumInstalledProbesWebKit) {
  const std::optional<std::string> none;
  const std::pair<EngineFacts, bool> cases[] = {
      {{none, false, true}, true},         {{none, false, false}, false},
      {{"webkitgtk", false, true}, false}, {{"chromium", false, true}, false},
      {{"chromium", false, false}, false}, {{"other", false, true}, true},
      {{"other", false, false}, false},
  };
  for (const auto& [facts, needed] : cases) {
    EXPECT_EQ(needs_webrtc_probe(facts), needed)
        << facts.override_value.value_or("(unset)") << " chromium " << facts.chromium_installed;
    // When no probe is needed, its answer must not change the choice.
    if (!needed) {
      // Flip the WebRTC answer and choose again. Just the engines are compared, because the reason
      // may rightly differ: without chromium it is "has WebRTC" one way and "calls cannot work"
      // the other.
      auto other = facts;
      other.webkit_has_webrtc = !facts.webkit_has_webrtc;
      EXPECT_EQ(choose_engine(facts).engine, choose_engine(other).engine);
    }
  }
}

TEST(EngineChoice, NamesAreTheOverridesSpelling) {
  for (const auto engine : {Engine::kWebKitGtk, Engine::kChromium}) {
    // Left alone, these facts lead to Chromium, so getting WebKitGTK proves that its name was
    // understood. Chromium counts as installed because its override would not be honoured
    // otherwise.
    const auto choice = choose_engine({std::string(engine_name(engine)), false, true});
    EXPECT_TRUE(choice.forced);
    EXPECT_EQ(choice.engine, engine);
  }
}

}  // namespace
}  // namespace velmo::shell
