/*
 * Checks how a command call sent as one text is taken apart. The text is split at its first line
 * feed into head and arguments, and the head is then read as a JSON array of three strings.
 * Failures of either step compare equal to the same refusal, so the page is not told which rule it
 * broke.
 */
#include "shell/bridge/call_message_text.h"

#include <gtest/gtest.h>

namespace velmo::shell {
namespace {

using namespace std::string_literals;

const Refusal kMalformed{400, "malformed command call refused"};

TEST(CallMessageTextTest, FirstLineFeedEndsTheHead) {
  struct Case {
    const char* meaning;
    std::string text;
    std::string head;
    std::string arguments;
  };
  // The s suffix keeps the NUL bytes: a plain literal converted to std::string would end at the
  // first one.
  const Case cases[] = {
      {"plain call", "[\"k\",\"c\",\"o\"]\n{\"a\":1}", "[\"k\",\"c\",\"o\"]", "{\"a\":1}"},
      {"line feeds in the arguments stay there", "h\n{\n}\n", "h", "{\n}\n"},
      {"empty head and arguments", "\n", "", ""},
      {"NUL bytes are text", "a\0b\nc\0d"s, "a\0b"s, "c\0d"s},
  };
  for (const Case& c : cases) {
    const auto split = split_call_message(c.text);
    ASSERT_TRUE(split) << c.meaning;
    EXPECT_EQ(split->head, c.head) << c.meaning;
    EXPECT_EQ(split->arguments, c.arguments) << c.meaning;
  }
  // Without a line feed there is no end of the head, so even a well-formed array is refused.
  EXPECT_EQ(split_call_message("[\"k\",\"c\",\"o\"]").error(), kMalformed);
  EXPECT_EQ(split_call_message("").error(), kMalformed);
}

TEST(CallMessageTextTest, HeadIsExactlyThreeStrings) {
  struct Case {
    const char* meaning;
    std::string head;
    std::expected<CallMessageHead, Refusal> expected;
  };
  const auto refused = std::unexpected(kMalformed);
  // In the raw NUL case the part before the NUL is a valid head. A reader that stopped at the NUL
  // would accept it and ignore the rest.
  const Case cases[] = {
      {"three strings", R"(["k","plugin:app|name","https://a.example"])",
       CallMessageHead{"k", "plugin:app|name", "https://a.example"}},
      {"escapes are read", R"(["k\u0000ey\n","c\"]","o"])",
       CallMessageHead{"k\0ey\n"s, "c\"]", "o"}},
      {"white space around the array", " [\"k\",\"c\",\"o\"] ", CallMessageHead{"k", "c", "o"}},
      {"two strings", R"(["k","c"])", refused},
      {"four strings", R"(["k","c","o","x"])", refused},
      {"a number", R"(["k",1,"o"])", refused},
      {"a nested array", R"(["k",["c"],"o"])", refused},
      {"an object", R"({"key":"k"})", refused},
      {"unterminated", R"(["k","c","o")", refused},
      {"text after a raw NUL", "[\"k\",\"c\",\"o\"]\0x"s, refused},
      {"empty", "", refused},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_call_message_head(c.head), c.expected) << c.meaning;
  }
}

}  // namespace
}  // namespace velmo::shell
