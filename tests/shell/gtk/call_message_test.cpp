#include "shell/gtk/call_message.h"

#include <gtest/gtest.h>

#include "shell/gtk/gobject_ptr.h"

namespace velmo::shell::gtk {
namespace {

constexpr char kIdentifier[] = "plugin:notification|notify";

// Messages made by the engine's own script values, as the transport's postMessage delivers them.
class CallMessageTest : public ::testing::Test {
 protected:
  GObjectPtr<JSCValue> evaluate(const std::string& script) {
    return adopt(jsc_context_evaluate(context_.get(), script.c_str(), -1));
  }

  GObjectPtr<JSCContext> context_ = adopt(jsc_context_new());
};

TEST_F(CallMessageTest, HeadIsThreeStringsOrTheCallIsRefused) {
  const auto head = read_call_head(
      evaluate("({key: 'k\\u0000ey', cmd: 'plugin:app|name', origin: 'https://a.example', "
               "args: 7})")
          .get());
  ASSERT_TRUE(head);
  EXPECT_EQ(head->key, std::string("k\0ey", 4));
  EXPECT_EQ(head->identifier, "plugin:app|name");
  EXPECT_EQ(head->origin, "https://a.example");

  const Refusal malformed{400, "malformed command call refused"};
  for (const char* script :
       {"42", "null", "'text'", "({cmd: 'c', origin: 'o'})", "({key: 1, cmd: 'c', origin: 'o'})",
        "({key: 'k', cmd: 'c'})", "({key: 'k', cmd: {}, origin: 'o'})"}) {
    EXPECT_EQ(read_call_head(evaluate(script).get()), std::unexpected(malformed)) << script;
  }
}

TEST_F(CallMessageTest, ArgumentsAreMeasuredInUtf8Bytes) {
  const auto read = [&](const std::string& args) {
    return read_call_arguments(evaluate("({args: " + args + "})").get(), kIdentifier);
  };
  EXPECT_EQ(read("'{}'"), "{}");
  EXPECT_EQ(read("'a\\u0000b'"), std::string("a\0b", 3));
  EXPECT_EQ(read("'x'.repeat(1048576)")->size(), kMaxArgumentBytes);

  const Refusal too_large{
      413, std::string("Command ") + kIdentifier + ": arguments larger than 1 MiB are refused"};
  // 600 Ki UTF-16 units, 1.2 MiB of UTF-8: what the transport script cannot see.
  EXPECT_EQ(read("'\\u00e9'.repeat(600 * 1024)"), std::unexpected(too_large));
  EXPECT_EQ(read("'x'.repeat(1048577)"), std::unexpected(too_large));

  const Refusal malformed{400, "malformed command call refused"};
  EXPECT_EQ(read("undefined"), std::unexpected(malformed));
  EXPECT_EQ(read("({})"), std::unexpected(malformed));
}

}  // namespace
}  // namespace velmo::shell::gtk
