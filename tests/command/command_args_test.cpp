/*
 * Feeds JSON arguments to CommandArgs and checks the typed values it returns or the error text it
 * gives. Each case builds a reader from a command name and a JSON value, then asks for an argument
 * by name; a failure comes back as a result holding a message, not as an exception. The tables
 * cover missing and null arguments, wrong kinds, and whole numbers at the edges of the 64-bit and
 * double ranges.
 */
#include "command/command_args.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace velmo::shell {
namespace {

struct ArgCase {
  const char* args;
  const char* expected_error;  // empty: reads fine
};

TEST(CommandArgs, ErrorsNameTheCommandAndTheArgument) {
  const ArgCase cases[] = {
      {R"({"n": 3})", ""},
      {R"({"n": 3.0})", ""},
      {R"({})", "Command plugin:t|c: argument \"n\" is missing"},
      {R"({"n": null})", "Command plugin:t|c: argument \"n\" is missing"},
      {R"({"n": "3"})", "Command plugin:t|c: argument \"n\" must be a whole number from 1 to 10"},
      {R"({"n": 11})", "Command plugin:t|c: argument \"n\" must be a whole number from 1 to 10"},
      {R"({"n": 0})", "Command plugin:t|c: argument \"n\" must be a whole number from 1 to 10"},
      {R"({"n": -1})", "Command plugin:t|c: argument \"n\" must be a whole number from 1 to 10"},
      {R"({"n": 2.5})", "Command plugin:t|c: argument \"n\" must be a whole number from 1 to 10"},
      {R"([1])", "Command plugin:t|c: the arguments must be a JSON object"},
  };
  for (const auto& c : cases) {
    const Json args = Json::parse(c.args);
    // The JSON is a named local declared before the reader, so it outlives the reader even if that
    // holds a reference to it.
    const CommandArgs read("plugin:t|c", args);
    const auto n = read.integer("n", 1, 10);
    // An empty expected text marks a case that must read. Here 3.0 passes like 3, because its
    // fraction is zero, while 2.5 is refused with the same message as a number out of range.
    if (*c.expected_error == '\0') {
      EXPECT_TRUE(n.has_value()) << c.args;
    } else {
      ASSERT_FALSE(n.has_value()) << c.args;
      EXPECT_EQ(n.error(), c.expected_error) << c.args;
    }
  }
}

TEST(CommandArgs, WholeNumbersAreComparedExactlyWithAnyRange) {
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    // Kept as text because the spelling decides how the JSON parser stores the number: "-5" and
    // "-5.0" take different forms, yet both must read as -5.
    const char* number;
    std::int64_t min;
    std::int64_t max;
    std::optional<std::int64_t> expected;  // none: refused
  };
  const Case cases[] = {
      {"9223372036854775807", kMin, kMax, kMax},
      {"-9223372036854775808", kMin, kMax, kMin},
      {"-9223372036854775808.0", kMin, kMax, kMin},
      // 2^63 as a double is past every 64-bit integer, though it equals the maximum's double.
      {"9223372036854775808.0", kMin, kMax, std::nullopt},
      {"1e300", kMin, kMax, std::nullopt},
      {"18446744073709551615", kMin, kMax, std::nullopt},
      // A maximum below zero leaves no room for any number without a sign.
      {"18446744073709551615", -10, -1, std::nullopt},
      {"5", -10, -1, std::nullopt},
      {"-5", -10, -1, -5},
      {"-5.0", -10, -1, -5},
      // 2^60 + 256 is above a maximum of 2^60 + 129, which rounds to it as a double.
      {"1152921504606847232.0", 0, 1152921504606847105, std::nullopt},
      {"1152921504606846976.0", 0, 1152921504606847105, 1152921504606846976},
  };
  for (const Case& c : cases) {
    const Json args = {{"n", Json::parse(c.number)}};
    const auto read = CommandArgs("plugin:t|c", args).integer("n", c.min, c.max);
    // Turns a refusal into an empty optional, so one comparison covers both outcomes. The error
    // text plays no part in this test.
    EXPECT_EQ(read ? std::optional(*read) : std::nullopt, c.expected) << c.number;
  }
}

TEST(CommandArgs, ReadsEachKindAndRefusesTheWrongOne) {
  const Json args = Json::parse(
      R"({"s": "text", "b": true, "x": 1.5, "list": ["a", "b"], "bytes": [0, 255],
          "bad_bytes": [256], "mixed": ["a", 1]})");
  const CommandArgs read("plugin:t|c", args);
  EXPECT_EQ(read.string("s"), "text");
  EXPECT_EQ(read.boolean("b"), true);
  EXPECT_EQ(read.number("x"), 1.5);
  EXPECT_EQ(read.strings("list"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(read.bytes("bytes"), (std::vector<std::uint8_t>{0, 255}));
  // An absent optional argument is a success that holds no value, so value() unwraps the result
  // and the inner optional is what must be empty.
  EXPECT_EQ(read.optional_string("absent").value(), std::nullopt);

  EXPECT_EQ(read.string("b").error(), "Command plugin:t|c: argument \"b\" must be a string");
  EXPECT_EQ(read.boolean("s").error(), "Command plugin:t|c: argument \"s\" must be true or false");
  // One element of the wrong kind refuses the whole list; the valid "a" before it is not returned.
  EXPECT_EQ(read.strings("mixed").error(),
            "Command plugin:t|c: argument \"mixed\" must be an array of strings");
  EXPECT_FALSE(read.bytes("bad_bytes").has_value());
  EXPECT_FALSE(read.number("s").has_value());
}

}  // namespace
}  // namespace velmo::shell
