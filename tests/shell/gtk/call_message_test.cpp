#include "shell/gtk/call_message.h"

#include <gtest/gtest.h>

#include "shell/gtk/gobject_ptr.h"

namespace velmo::shell::gtk {
namespace {

constexpr char kIdentifier[] = "plugin:notification|notify";

// Messages made by the engine's own script values, as the transport script writes them.
class CallMessageTest : public ::testing::Test {
 protected:
  GObjectPtr<JSCValue> evaluate(const std::string& script) {
    return adopt(jsc_context_evaluate(context_.get(), script.c_str(), -1));
  }
  // The transport's message for a key, command and arguments text given as script.
  std::expected<CallMessage, Refusal> post(const std::string& key, const std::string& cmd,
                                           const std::string& args) {
    return CallMessage::read(evaluate("JSON.stringify([" + key + ", " + cmd +
                                      ", 'https://a.example']) + '\\n' + " + args)
                                 .get());
  }

  GObjectPtr<JSCContext> context_ = adopt(jsc_context_new());
};

TEST_F(CallMessageTest, HeadIsThreeStringsWhateverThePageWroteIntoThem) {
  // Line feeds, quotes and brackets in the page's parts cannot move the head's end.
  const auto message =
      post("'k\\u0000ey\\n\",\"x'", "'plugin:app|name]\\n'", "'{\"a\":\"\\\\n\"}\\n]'");
  ASSERT_TRUE(message);
  const auto head = message->head();
  ASSERT_TRUE(head);
  EXPECT_EQ(head->key, std::string("k\0ey\n\",\"x", 9));
  EXPECT_EQ(head->identifier, "plugin:app|name]\n");
  EXPECT_EQ(head->origin, "https://a.example");
  EXPECT_EQ(message->arguments(kIdentifier), "{\"a\":\"\\n\"}\n]");

  const Refusal malformed{400, "malformed command call refused"};
  for (const char* script :
       {"42", "null", "({key: 'k', cmd: 'c', origin: 'o', args: '{}'})", "'[\"k\",\"c\",\"o\"]'"}) {
    EXPECT_EQ(CallMessage::read(evaluate(script).get()).error(), malformed) << script;
  }
  for (const char* script :
       {"'[\"k\",\"c\"]\\n{}'", "'[\"k\",\"c\",\"o\",\"x\"]\\n{}'", "'[\"k\",1,\"o\"]\\n{}'",
        "'{\"key\":\"k\"}\\n{}'", "'[\"k\",\"c\",\"o\"\\n{}'", "'\\n{}'"}) {
    const auto message = CallMessage::read(evaluate(script).get());
    ASSERT_TRUE(message) << script;
    EXPECT_EQ(message->head().error(), malformed) << script;
  }
}

TEST_F(CallMessageTest, ArgumentsAreMeasuredInUtf8Bytes) {
  const auto read = [&](const std::string& args) {
    auto message = post("'k'", "'c'", args);
    EXPECT_TRUE(message);
    return message->arguments(kIdentifier);
  };
  EXPECT_EQ(read("'{}'"), "{}");
  EXPECT_EQ(read("''"), "");
  EXPECT_EQ(read("'a\\u0000b'"), std::string("a\0b", 3));
  EXPECT_EQ(read("'x'.repeat(1048576)")->size(), kMaxArgumentBytes);

  const Refusal too_large{
      413, std::string("Command ") + kIdentifier + ": arguments larger than 1 MiB are refused"};
  // 600 Ki UTF-16 units, 1.2 MiB of UTF-8: what the transport script cannot see.
  EXPECT_EQ(read("'\\u00e9'.repeat(600 * 1024)"), std::unexpected(too_large));
  EXPECT_EQ(read("'x'.repeat(1048577)"), std::unexpected(too_large));
}

}  // namespace
}  // namespace velmo::shell::gtk
