// The question put to the user about a page's permission request, where and when it takes an
// answer.
#include "shell/policy/permission_prompt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

namespace velmo::shell {
namespace {

TEST(PermissionPrompt, QuestionNamesTheOriginAndEveryKind) {
  struct Case {
    std::vector<PermissionKind> kinds;
    std::string_view expected;
  };
  using enum PermissionKind;
  // Kinds that share a verb are joined under it, so camera and microphone become "use your camera
  // and microphone", with the camera first even when the microphone was listed first. Kinds with
  // different verbs each bring their own, separated by commas and a final "and". An empty list
  // gets the same general wording as kOther, so the question still has an ending.
  const Case cases[] = {
      {{kCamera}, "example.com wants to use your camera"},
      {{kMicrophone, kCamera}, "example.com wants to use your camera and microphone"},
      {{kScreenCapture}, "example.com wants to share your screen"},
      {{kGeolocation}, "example.com wants to know your location"},
      {{kNotifications}, "example.com wants to show notifications"},
      {{kOther}, "example.com wants to use a feature of this computer"},
      {{}, "example.com wants to use a feature of this computer"},
      {{kScreenCapture, kMicrophone, kGeolocation},
       "example.com wants to share your screen, use your microphone and know your location"},
  };
  for (const auto& c : cases) EXPECT_EQ(permission_question("example.com", c.kinds), c.expected);
  // Without the third argument the origin is named alone; kPageOrEmbedded widens the subject, for
  // a request that may come from an embedded page.
  EXPECT_EQ(permission_question("example.com", std::vector{kCamera}, Asker::kPageOrEmbedded),
            "example.com or a page it embeds wants to use your camera");
}

TEST(PermissionPrompt, TakesAnswersOnlyAfterASecondInView) {
  using std::chrono::milliseconds;
  // The limit is inclusive: 999 ms in view is still too early and 1000 ms is enough.
  const std::pair<milliseconds, bool> cases[] = {{milliseconds(0), false},
                                                 {milliseconds(32), false},
                                                 {milliseconds(999), false},
                                                 {milliseconds(1000), true},
                                                 {milliseconds(5000), true}};
  for (const auto& [visible, takes] : cases) {
    EXPECT_EQ(prompt_takes_answers(visible), takes) << visible.count() << " ms";
  }
}

// A key press leaves the delay alone only when the prompt is both armed and focused. In the other
// three combinations the wait starts over, so a key hit repeatedly in the page keeps pushing back
// the moment at which the prompt can be answered.
TEST(PermissionPrompt, AKeyActsOnlyOnTheArmedPromptWithTheFocusAndElseWaitsAgain) {
  struct Case {
    const char* what;
    bool armed;
    bool focus;
    bool restarts;
  };
  const Case cases[] = {
      {"a key in the page before the prompt is armed", false, false, true},
      {"a key in the page once it is armed (Alt+A hammered in a game)", true, false, true},
      {"Tab inside the prompt before it is armed", false, true, true},
      {"Enter on the armed prompt's focused button", true, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(key_restarts_arm_delay(c.armed, c.focus), c.restarts) << c.what;
  }
}

TEST(PermissionPrompt, OnlyTheWindowsOwnPagesKeepAGrant) {
  // Only these two origins count as the window's own. A loopback server or a sign-in page on
  // another host gets a grant that ends with the page.
  const WindowScope scope{.service_origin = "https://work.example",
                          .local_origin = "velmo://localhost"};
  const std::pair<const char*, bool> cases[] = {
      {"https://work.example/app", true},
      {"velmo://localhost/index.html", true},
      {"https://127.0.0.1:8443/x", false},
      {"https://sso.example/login", false},
      {"", false},
  };
  for (const auto& [page, outlives] : cases) {
    EXPECT_EQ(grant_outlives_page(page, scope), outlives) << page;
  }
}

TEST(PermissionPrompt, NeverAppearsUnderThePointer) {
  // A prompt 40 px high covers the page's top 40 px above it; 88 px are kept clear.
  struct Case {
    std::optional<double> pointer_y;
    PromptPlace place;
  };
  // The edge belongs to the free side: at 87.9 the prompt goes below, at 88.0 above. With no known
  // pointer position there is nothing to avoid, and it goes above.
  const Case cases[] = {
      {std::nullopt, PromptPlace::kAbove}, {0.0, PromptPlace::kBelow},
      {20.0, PromptPlace::kBelow},         {87.9, PromptPlace::kBelow},
      {88.0, PromptPlace::kAbove},         {600.0, PromptPlace::kAbove},
  };
  for (const auto& c : cases) {
    // The -1 only labels the case without a pointer in a failure message.
    EXPECT_EQ(prompt_place(c.pointer_y, 40), c.place) << c.pointer_y.value_or(-1);
  }
}

}  // namespace
}  // namespace velmo::shell
