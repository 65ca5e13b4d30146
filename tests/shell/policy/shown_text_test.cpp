// Text a page chose, as the shell's bars show it: nothing hidden or reordered, bounded.
#include "shell/policy/shown_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velmo::shell {
namespace {

using Cut = ShownTextLimits::Cut;

TEST(ShownText, CharactersThatHideOrReorderTextAreShownAsUnderscores) {
  const ShownTextLimits one_line{.max_lines = 1, .max_characters = 100};
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain words", "plain words"},
      {"Überweisung · 10 €", "Überweisung · 10 €"},             // kept as it is
      {"invoice\u202Efdp.exe", "invoice_fdp.exe"},              // right-to-left override
      {"a\u2066b\u2067c\u2068d\u2069e", "a_b_c_d_e"},           // isolates
      {"a\u200Bb\u200Cc\u200Dd\u200Ee\u200Ff", "a_b_c_d_e_f"},  // zero-width, marks
      {"a\u2060b\xEF\xBB\xBF"
       "c\u00AD"
       "d\u061Ce",
       "a_b_c_d_e"},                                          // joiner, BOM, soft hyphen
      {"bell\a esc\x1B[31m del\x7F", "bell_ esc_[31m del_"},  // control characters
      {"c1\xC2\x9B"
       "x",
       "c1_x"},                              // a C1 control
      {"bad\xC3(\xFF\xC0\x80", "bad_(___"},  // invalid, overlong UTF-8
      {"\xED\xA0\x80"
       "s",
       "___s"},  // a surrogate
      {"tab\there", "tab here"},
      {"one\ntwo", "one_two"},  // one line: a break is shown, not taken
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(shown_text(text, one_line), shown) << text;
}

TEST(ShownText, LinesAreBoundedAndEveryKindOfBreakIsOne) {
  const ShownTextLimits three{.max_lines = 3, .max_characters = 100};
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a\nb\nc", "a\nb\nc"},
      {"a\r\nb\rc", "a\nb\nc"},
      {"a\u2028b\u2029c", "a\nb\nc"},
      {"a\nb\nc\nd\ne", "a\nb\nc…"},                  // the rest is cut, and says so
      {"$ sudo\n\n\n\n\n\n\n\n$ ok", "$ sudo\n\n…"},  // empty lines count
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(shown_text(text, three), shown) << text;
}

TEST(ShownText, LengthIsBoundedAtTheEndOrInTheMiddle) {
  struct Case {
    std::string_view text;
    ShownTextLimits limits;
    std::string_view shown;
  };
  const Case cases[] = {
      {"short", {.max_characters = 5}, "short"},
      {"longer text", {.max_characters = 5}, "long…"},
      {"longer text", {.max_characters = 6, .cut = Cut::kMiddle}, "lon…xt"},
      {"äöüäöüäöü", {.max_characters = 4}, "äöü…"},  // counted in characters, not bytes
      {"a\nb", {.max_lines = 2, .max_characters = 2}, "a…"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown_text(c.text, c.limits), c.shown) << c.text;
  const std::string flood(100000, 'x');
  const std::string shown = shown_text(flood, kDialogMessageLimits);
  EXPECT_EQ(shown.size(), kDialogMessageLimits.max_characters - 1 + std::string_view("…").size());
}

}  // namespace
}  // namespace velmo::shell
