/*
 * Checks how CommandArgs reads typed values from the JSON arguments of a command. A reader gives
 * either the value or an error text that names the command and the argument. The first test takes
 * integer() through a table of inputs; the second reads several kinds from one object and then
 * asks for the wrong ones.
 */
#include "shell/command_args.h"

#include <gtest/gtest.h>

namespace velmo::shell {
namespace {

struct ArgCase {
  const char* args;
  const char* expected_error;  // empty: reads fine
};

TEST(CommandArgs, ErrorsNameTheCommandAndTheArgument) {
  // The range includes both ends, so 0 and 11 are the nearest refused values. 3.0 counts as whole
  // and 2.5 does not, the text "3" is not converted, and null is treated as missing.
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
    // Constructing from an array such as [1] is allowed; the error comes from the read that
    // follows.
    const CommandArgs read("plugin:t|c", args);
    const auto n = read.integer("n", 1, 10);
    if (*c.expected_error == '\0') {
      EXPECT_TRUE(n.has_value()) << c.args;
    } else {
      ASSERT_FALSE(n.has_value()) << c.args;
      EXPECT_EQ(n.error(), c.expected_error) << c.args;
    }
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
  // For an optional argument, absence is a success that holds no value, not an error.
  EXPECT_EQ(read.optional_string("absent").value(), std::nullopt);

  EXPECT_EQ(read.string("b").error(), "Command plugin:t|c: argument \"b\" must be a string");
  EXPECT_EQ(read.boolean("s").error(), "Command plugin:t|c: argument \"s\" must be true or false");
  // One element of the wrong kind refuses the whole list.
  EXPECT_EQ(read.strings("mixed").error(),
            "Command plugin:t|c: argument \"mixed\" must be an array of strings");
  // 256 is one more than a std::uint8_t can hold, and it is refused instead of wrapping to 0.
  EXPECT_FALSE(read.bytes("bad_bytes").has_value());
  EXPECT_FALSE(read.number("s").has_value());
}

}  // namespace
}  // namespace velmo::shell
