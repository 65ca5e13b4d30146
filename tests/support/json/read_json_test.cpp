/*
 * Runs read_json over tables of text and checks the parsed value, the repeated key it notes, or
 * the kind of failure. A repeated key is no failure: the value keeps the last occurrence and the
 * key is reported beside it. Refused text is either malformed or too deep, and a long run of
 * unclosed brackets shows that the depth limit is met before the missing end.
 */
#include "support/json/read_json.h"

#include <gtest/gtest.h>

namespace velmo::json {
namespace {

// Gives arrays inside one another: nested(3) is "[[[]]]", which is three levels.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ReadJsonTest, ReadsValuesAndNotesTheFirstRepeatedKey) {
  struct Case {
    const char* meaning;
    std::string text;
    nlohmann::json value;
    // The repeat met first while reading, not the outermost one: in
    // {"x":{"b":1,"b":1},"a":1,"a":1} it is b, because the inner object ends before a comes again.
    std::optional<std::string> duplicate;
  };
  const Case cases[] = {
      {"scalar", "  42 ", 42, std::nullopt},
      {"object with arrays", R"({"a":[1,{"b":null}],"c":"d"})",
       nlohmann::json::parse(R"({"a":[1,{"b":null}],"c":"d"})"), std::nullopt},
      {"repeated key keeps the last value", R"({"a":1,"a":2})", {{"a", 2}}, "a"},
      {"repeated key in a nested object", R"({"o":{"t":1,"u":2,"t":3},"t":4})",
       nlohmann::json::parse(R"({"o":{"t":3,"u":2},"t":4})"), "t"},
      {"same key in sibling objects is no repeat", R"([{"a":1},{"a":2}])",
       nlohmann::json::parse(R"([{"a":1},{"a":2}])"), std::nullopt},
      {"first of two repeats", R"({"x":{"b":1,"b":1},"a":1,"a":1})",
       nlohmann::json::parse(R"({"x":{"b":1},"a":1})"), "b"},
      {"escaped NUL in a string", R"("a\u0000b")", std::string("a\0b", 3), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto read = read_json(c.text);
    // Stops here on failure, since the lines below dereference the result.
    ASSERT_TRUE(read) << c.meaning << ": " << read.error().description;
    EXPECT_EQ(read->value, c.value) << c.meaning;
    EXPECT_EQ(read->duplicate_key, c.duplicate) << c.meaning;
  }
}

TEST(ReadJsonTest, RefusesMalformedTextAndDepthBeyondTheLimit) {
  struct Case {
    const char* meaning;
    // Texts with a raw NUL are built with an explicit length; from a bare literal the string would
    // end at the first NUL and the reader would never see it.
    std::string text;
    std::size_t max_depth;
    std::optional<ReadFailure> failure;  // none: read
  };
  // Taken from the defaults of ReadLimits, so these rows also check what a caller gets without
  // naming a limit.
  constexpr std::size_t kNoLimit = ReadLimits{}.max_depth;
  // The limit is inclusive: 128 levels pass at 128 and 129 fail. {"a":{"b":{}}} has three levels,
  // one more than its limit of 2.
  const Case cases[] = {
      {"empty text", "", kNoLimit, ReadFailure::kMalformed},
      {"trailing text", "{} {}", kNoLimit, ReadFailure::kMalformed},
      {"unterminated", R"({"a":)", kNoLimit, ReadFailure::kMalformed},
      {"invalid UTF-8 in a string", "\"\xff\"", kNoLimit, ReadFailure::kMalformed},
      {"text after a raw NUL", std::string("{\"a\":1}\0garbage", 16), kNoLimit,
       ReadFailure::kMalformed},
      {"raw NUL after the value", std::string("[]\0", 3), kNoLimit, ReadFailure::kMalformed},
      {"raw NUL inside a string", std::string("\"a\0b\"", 5), kNoLimit, ReadFailure::kMalformed},
      {"depth at the limit", nested(128), 128, std::nullopt},
      {"one level beyond", nested(129), 128, ReadFailure::kTooDeep},
      {"objects count as levels", R"({"a":{"b":{}}})", 2, ReadFailure::kTooDeep},
      {"deep but malformed: the depth is met first", std::string(1000, '['), 128,
       ReadFailure::kTooDeep},
      {"200,000 levels without a limit", nested(200000), kNoLimit, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto read = read_json(c.text, {.max_depth = c.max_depth});
    if (!c.failure) {
      EXPECT_TRUE(read) << c.meaning << ": " << read.error().description;
      continue;
    }
    ASSERT_FALSE(read) << c.meaning;
    EXPECT_EQ(read.error().failure, *c.failure) << c.meaning;
  }
  // The message names the limit that was passed in, not the depth of the text, which is 3 here.
  EXPECT_EQ(read_json(nested(3), {.max_depth = 2}).error().description,
            "nested deeper than 2 levels");
  EXPECT_EQ(read_json("[").error().description, "malformed JSON");
}

}  // namespace
}  // namespace velmo::json
