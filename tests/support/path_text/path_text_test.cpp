/*
 * Checks the conversion between UTF-8 text and filesystem paths in both directions. Valid text has
 * to come back unchanged from path_from_utf8 followed by utf8_text. Ill-formed text, text with a
 * NUL and paths without a Unicode form have to give an error with its exact wording.
 */
#include "support/path_text/path_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace velmo::support {
namespace {

TEST(PathText, Utf8RoundTripsThroughAPath) {
  // The last entry sits on the edges of each encoded length: U+007F takes one byte, U+0080 and
  // U+07FF two, U+0800 and U+FFFF three, U+10000 and U+10FFFF four.
  for (const char* text : {"", "plain/ascii.txt", "J\u00f6rg/\u0141ukasz", "\u5c71\u7530",
                           "\U0001F642", "\u007f\u0080\u07ff\u0800\uffff\U00010000\U0010FFFF"}) {
    const auto path = path_from_utf8(text);
    ASSERT_TRUE(path.has_value()) << text;
    // The path holds the text itself (EXPECT_TRUE: the test library prints no u8string).
    EXPECT_TRUE(path->u8string() == std::u8string(text, text + std::strlen(text))) << text;
    EXPECT_EQ(utf8_text(*path), text);
  }
}

TEST(PathText, RefusesTextThatIsNotUtf8) {
  const std::pair<const char*, std::string> cases[] = {
      {"a stray continuation byte", "a\x80"},
      {"a lead byte never used", "\xff"},
      {"an overlong slash", "\xc0\xaf"},
      {"an overlong three-byte form", "\xe0\x80\xaf"},
      {"an encoded surrogate", "\xed\xa0\x80"},
      {"above U+10FFFF", "\xf4\x90\x80\x80"},
      {"cut short", "J\xc3"},
      {"cut short inside four bytes", "\xf0\x9f\x99"},
      {"a lead byte then ASCII", "\xe5x\x80"},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_EQ(path_from_utf8(text).error(), "the path is not UTF-8 text") << name;
  }
}

TEST(PathText, RefusesTextHoldingANul) {
  using namespace std::string_literals;
  // The s suffix keeps the full length; a plain literal would end at its first NUL, turning "a\0b"
  // into "a".
  for (const std::string& text : {"\0"s, "/home/user/..\0"s, "a\0b"s, "name.txt\0.png"s}) {
    EXPECT_EQ(path_from_utf8(text).error(), "the path holds a NUL character") << text.size();
  }
}

TEST(PathText, APathThatIsNoUnicodeTextIsAnError) {
#ifdef _WIN32
  const std::filesystem::path no_text = std::wstring{L'a', wchar_t(0xDC00)};  // lone surrogate
#else
  const std::filesystem::path no_text = "a\xc3";  // not UTF-8
#endif
  EXPECT_EQ(utf8_text(no_text).error(), "the path is not Unicode text");
}

}  // namespace
}  // namespace velmo::support
