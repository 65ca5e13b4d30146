#include "shell/bridge/bridge_request.h"

#include <gtest/gtest.h>

namespace velmo::shell {
namespace {

constexpr char kOrigin[] = "https://app.velmo.work";

TEST(BridgeRequestTest, HeadGivesTheCallOrTheRefusal) {
  struct Case {
    const char* meaning;
    RequestHead head;
    std::expected<CallHead, Refusal> expected;
  };
  const auto call = [](std::string key, std::string identifier) {
    return CallHead{std::move(key), std::move(identifier), kOrigin};
  };
  const auto refused = [](unsigned status, std::string text) {
    return std::unexpected(Refusal{status, std::move(text)});
  };
  const Case cases[] = {
      {"plain call",
       {"POST", kOrigin, "/key/plugin:notification|notify"},
       call("key", "plugin:notification|notify")},
      {"encoded parts, a '/' in the key",
       {"POST", kOrigin, "/a%2Fb%3C/plugin%3Aapp%7Cname"},
       call("a/b<", "plugin:app|name")},
      {"a '/' in the identifier stays in it",
       {"POST", kOrigin, "/k/plugin:a|b/c"},
       call("k", "plugin:a|b/c")},
      {"broken escapes pass unchanged", {"POST", kOrigin, "/%zz/open%2"}, call("%zz", "open%2")},
      {"empty key", {"POST", kOrigin, "//open_room"}, call("", "open_room")},
      {"GET", {"GET", kOrigin, "/k/open_room"}, refused(405, "command calls must be POST")},
      {"method in lower case",
       {"post", kOrigin, "/k/open_room"},
       refused(405, "command calls must be POST")},
      {"no Origin",
       {"POST", "", "/k/open_room"},
       refused(403, "command call without an origin refused")},
      {"opaque Origin",
       {"POST", "null", "/k/open_room"},
       refused(403, "command call without an origin refused")},
      {"no identifier",
       {"POST", kOrigin, "/k/"},
       refused(400, "command call without a command refused")},
      {"no key part",
       {"POST", kOrigin, "/plugin:app|name"},
       refused(400, "command call without a key and a command refused")},
      {"empty path",
       {"POST", kOrigin, ""},
       refused(400, "command call without a key and a command refused")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_request_head(c.head), c.expected) << c.meaning;
  }
}

TEST(BridgeRequestTest, ArgumentsAreBoundedInSizeAndDepth) {
  const std::string id = "plugin:app|name";
  EXPECT_FALSE(check_argument_size(id, kMaxArgumentBytes));
  EXPECT_EQ(check_argument_size(id, kMaxArgumentBytes + 1),
            Refusal(413, "Command plugin:app|name: arguments larger than 1 MiB are refused"));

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
  EXPECT_EQ(parse_call_arguments(id, std::string(kMaxArgumentBytes + 1, ' ')).error().status, 413u);
}

}  // namespace
}  // namespace velmo::shell
