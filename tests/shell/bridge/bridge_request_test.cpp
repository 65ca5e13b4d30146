/*
 * Exercises the two steps that turn a page's message into a command call: reading the head, then
 * bounding and parsing the arguments. Head cases compare the whole result, either the call or the
 * refusal with its status and text. Argument cases sit on each limit and just past it, so a
 * comparison that is off by one fails.
 */
#include "shell/bridge/bridge_request.h"

#include <gtest/gtest.h>

namespace velmo::shell {
namespace {

constexpr char kOrigin[] = "https://app.velmo.work";

TEST(BridgeRequestTest, HeadGivesTheCallOrTheRefusal) {
  struct Case {
    const char* meaning;
    MessageHead head;
    std::expected<CallHead, Refusal> expected;
  };
  const auto call = [](std::string key, std::string identifier) {
    return CallHead{std::move(key), std::move(identifier), kOrigin};
  };
  const auto refused = [](unsigned status, std::string text) {
    return std::unexpected(Refusal{status, std::move(text)});
  };
  // An opaque origin is serialised as the text "null", so it must be refused with 403 just like an
  // empty origin. A missing identifier gives 400 instead.
  const Case cases[] = {
      {"plain call",
       {"key", "plugin:notification|notify", kOrigin},
       call("key", "plugin:notification|notify")},
      {"any text is a key and an identifier, unchanged",
       {"a/b%3C", "plugin%3Aapp|a/b", kOrigin},
       call("a/b%3C", "plugin%3Aapp|a/b")},
      {"empty key: left to the key check", {"", "open_room", kOrigin}, call("", "open_room")},
      {"no origin", {"k", "open_room", ""}, refused(403, "command call without an origin refused")},
      {"opaque origin",
       {"k", "open_room", "null"},
       refused(403, "command call without an origin refused")},
      {"no identifier", {"k", "", kOrigin}, refused(400, "command call without a command refused")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_message_head(c.head), c.expected) << c.meaning;
  }
}

TEST(BridgeRequestTest, ArgumentsAreBoundedInSizeAndDepth) {
  const std::string id = "plugin:app|name";
  // The check returns a refusal or nothing, so false here means the size is accepted: the limit
  // itself is still allowed.
  EXPECT_FALSE(check_argument_size(id, kMaxArgumentBytes));
  EXPECT_EQ(check_argument_size(id, kMaxArgumentBytes + 1),
            Refusal(413, "Command plugin:app|name: arguments larger than 1 MiB are refused"));

  // Builds balanced arrays, for example depth(2) gives "[[]]", so that only the nesting can cause
  // a refusal.
  const auto depth = [](std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
  };
  const auto empty = parse_call_arguments(id, "");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->value, Json::object());
  EXPECT_TRUE(parse_call_arguments(id, depth(kMaxArgumentDepth)));
  EXPECT_EQ(parse_call_arguments(id, depth(kMaxArgumentDepth + 1)).error(),
            Refusal(400,
                    "Command plugin:app|name: arguments nested deeper than 128 levels are "
                    "refused"));
  EXPECT_EQ(parse_call_arguments(id, "{").error(),
            Refusal(400, "Command plugin:app|name: arguments are not valid JSON"));
  // Blank text of this size is not valid JSON either. Status 413 rather than 400 shows that the
  // size is checked before parsing.
  EXPECT_EQ(parse_call_arguments(id, std::string(kMaxArgumentBytes + 1, ' ')).error().status, 413u);
}

}  // namespace
}  // namespace velmo::shell
