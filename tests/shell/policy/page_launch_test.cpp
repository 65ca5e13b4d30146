#include "shell/policy/page_launch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmo::shell {
namespace {

// One step of a page's life: the user's input, or a request to launch a program.
struct Step {
  bool input = false;  // the user pressed a key or a button
  LaunchTarget target = LaunchTarget::kBrowser;
  const char* destination = "";
  bool by_user = false;
  std::optional<std::string> refusal;  // nothing: launched
};

Step input() { return {.input = true, .refusal = std::nullopt}; }
Step request(LaunchTarget target, const char* destination, bool by_user,
             std::optional<std::string> refusal) {
  return {.target = target, .destination = destination, .by_user = by_user, .refusal = refusal};
}

constexpr auto kBrowser = LaunchTarget::kBrowser;
constexpr auto kMail = LaunchTarget::kDesktopHandler;
const std::string kNotByUser = "not asked for by the user";
const std::string kUsedUp = "one per click or key press of the user";
const std::string kNotWeb = "only web addresses open in the browser";

TEST(PageLaunch, OneLaunchPerGestureOfTheUserSharedByTheBrowserAndTheMailProgram) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a script alone",
       {request(kBrowser, "https://a.example/", false, kNotByUser),
        request(kMail, "mailto:a@b.example", false, kNotByUser)}},
      {"the engine says the user's, but no input came",
       {request(kBrowser, "https://a.example/", true, kUsedUp)}},
      {"one click, one launch",
       {input(), request(kBrowser, "https://a.example/", true, std::nullopt),
        request(kBrowser, "https://a.example/", true, kUsedUp)}},
      {"the browser and the mail program share the gesture",
       {input(), request(kMail, "mailto:a@b.example", true, std::nullopt),
        request(kBrowser, "https://a.example/", true, kUsedUp), input(),
        request(kBrowser, "https://a.example/", true, std::nullopt)}},
      {"a refused request leaves the gesture for the next",
       {input(), request(kBrowser, "https://a.example/", false, kNotByUser),
        request(kBrowser, "file:///etc/passwd", true, kNotWeb),
        request(kBrowser, "http://a.example/", true, std::nullopt)}},
      {"two inputs before a request are one gesture",
       {input(), input(), request(kBrowser, "https://a.example/", true, std::nullopt),
        request(kBrowser, "https://a.example/", true, kUsedUp)}},
      {"only web addresses open in the browser, whoever asks",
       {input(), request(kBrowser, "javascript:alert(1)", false, kNotWeb),
        request(kBrowser, "mailto:a@b.example", true, kNotWeb),
        request(kBrowser, "not an address", true, kNotWeb)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GestureGate gestures;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const Step& step = c.steps[i];
      if (step.input) {
        gestures.input();
        continue;
      }
      const auto refusal = launch_refusal(step.target, step.destination, step.by_user, gestures);
      EXPECT_EQ(refusal ? std::optional<std::string>(*refusal) : std::nullopt, step.refusal);
    }
  }
}

}  // namespace
}  // namespace velmo::shell
