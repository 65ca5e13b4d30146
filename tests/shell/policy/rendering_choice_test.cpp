/*
 * Checks how the shell decides between accelerated and software rendering. The facts are gathered
 * in stages: whether a render node exists, what the override says and, only if those two leave it
 * open, the name of the GL renderer. The choice is then made from these facts alone, so its tests
 * need no graphics hardware; only the search for a render node touches the file system.
 */
#include "shell/policy/rendering_choice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

namespace velmo::shell {
namespace {

struct Case {
  const char* meaning;
  // The facts are given in the order render node, renderer name, override value.
  RenderingFacts facts;
  bool accelerated;
  bool forced;
};

TEST(RenderingChoice, MachineAndOverrideDecide) {
  const std::optional<std::string> none;
  // A deciding override beats the machine in both directions. Only the exact words "on" and "off"
  // decide: "OFF " leaves the choice to the machine. A renderer that could not be read counts as
  // hardware if there is a render node.
  const Case cases[] = {
      {"no render node: off", {false, none, none}, false, false},
      {"no render node, a renderer read anyway: still off",
       {false, "AMD Radeon", none},
       false,
       false},
      {"render node, llvmpipe: off",
       {true, "llvmpipe (LLVM 15.0.6, 256 bits)", none},
       false,
       false},
      {"render node, softpipe: off", {true, "softpipe", none}, false, false},
      {"render node, hardware renderer: engine default",
       {true, "Mesa Intel(R) UHD Graphics 620", none},
       true,
       false},
      {"render node, renderer unreadable: engine default", {true, none, none}, true, false},
      {"forced on without a GPU", {false, none, "on"}, true, true},
      {"forced off with a GPU", {true, "AMD Radeon RX 6600", "off"}, false, true},
      {"unknown override value: the machine decides (off)", {false, none, "yes"}, false, false},
      {"unknown override value: the machine decides (on)",
       {true, "NVIDIA GeForce", "OFF "},
       true,
       false},
      {"empty override: the machine decides", {false, none, ""}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    const auto choice = choose_rendering(c.facts);
    EXPECT_EQ(choice.accelerated, c.accelerated);
    EXPECT_EQ(choice.forced, c.forced);
    EXPECT_FALSE(choice.reason.empty());
    // An override that was set but did not decide must be mentioned in the reason, so the user can
    // see why it had no effect.
    if (c.facts.override_value && !c.forced) {
      EXPECT_NE(choice.reason.find("ignored"), std::string::npos) << choice.reason;
    }
  }
}

TEST(RenderingChoice, OnlyARenderNodeWithoutADecidingOverrideWaitsForTheRenderer) {
  const std::optional<std::string> none;
  // Without a render node, or with "on" or "off", the renderer's name could not change the result,
  // so nothing waits for it.
  const std::pair<RenderingFacts, bool> cases[] = {
      {{false, none, none}, false},  {{true, none, none}, true},  {{true, none, "on"}, false},
      {{true, none, "off"}, false},  {{true, none, "yes"}, true}, {{false, none, "maybe"}, false},
      {{false, none, "off"}, false},
  };
  for (const auto& [facts, needed] : cases) {
    EXPECT_EQ(needs_gl_renderer(facts), needed)
        << facts.render_node << " " << facts.override_value.value_or("(unset)");
  }
}

TEST(RenderingChoice, SoftwareRenderersAreRecognised) {
  // Looking for "LLVM" alone would be wrong, since the AMD hardware name contains it too. The
  // software name may be in any case or wrapped in another, as in zink over llvmpipe.
  const std::pair<const char*, bool> cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"LLVMPIPE", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"swrast", true},
      {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
      {"Mesa Intel(R) Xe Graphics (TGL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"virgl (Intel)", false},
      {"", false},
  };
  for (const auto& [renderer, software] : cases) {
    EXPECT_EQ(is_software_renderer(renderer), software) << renderer;
  }
}

TEST(RenderingChoice, RenderNodeIsFoundByName) {
  // The process id keeps test runs at the same time out of each other's folder.
  const auto folder =
      std::filesystem::temp_directory_path() / ("velmo-dri-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(has_render_node(folder)) << "empty folder";
  // An ordinary file will do, because only the name is looked at. The temporary stream closes at
  // the end of the statement, so the file exists before the check.
  std::ofstream(folder / "card0").put('\0');
  EXPECT_FALSE(has_render_node(folder)) << "a card node only";
  std::ofstream(folder / "renderD128").put('\0');
  EXPECT_TRUE(has_render_node(folder));
  std::filesystem::remove_all(folder);
  EXPECT_FALSE(has_render_node(folder)) << "missing folder";
}

}  // namespace
}  // namespace velmo::shell
