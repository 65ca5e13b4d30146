#include "shell/win32/call_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmo::shell::win32 {
namespace {

TEST(CallMessage, ACallOfTheTransportIsReadWhole) {
  const auto call = read_call_message(
      LR"({"id":7,"cmd":"plugin:notification|notify","args":"{\"title\":\"é\"}","key":"k1"})");
  ASSERT_TRUE(call.has_value()) << call.error().text;
  EXPECT_EQ(call->id, 7);
  EXPECT_EQ(call->identifier, "plugin:notification|notify");
  EXPECT_EQ(call->args, "{\"title\":\"é\"}");
  EXPECT_EQ(call->key, "k1");
}

// A refusal names the call's id only where the message starts as the transport writes one, so
// that a page's other messages get no answer and a refused call gets its own.
TEST(CallMessage, ARefusalIsAnsweredOnlyWhenItsIdCanBeTold) {
  const std::wstring oversized_args(kMaxCallMessageChars, L'a');
  const struct {
    const char* meaning;
    std::wstring message;
    std::optional<std::uint64_t> id;  // nothing: not answered
    std::string text;                 // empty: no text (not the transport's message)
  } cases[] = {
      {"another script's message", LR"({"hello":"world"})", std::nullopt, ""},
      {"a call without its arguments", LR"({"id":1,"cmd":"c","key":"k"})", std::nullopt, ""},
      {"arguments that are not text", LR"({"id":1,"cmd":"c","key":"k","args":5})", std::nullopt,
       ""},
      {"JSON that is not an object", L"[1,2]", std::nullopt, ""},
      {"broken JSON after the id", LR"({"id":12,"cmd":)", 12, "malformed command call refused"},
      {"an envelope nested deeper than one object",
       LR"({"id":3,"cmd":"c","key":"k","args":{"a":1}})", 3, "malformed command call refused"},
      {"a message beyond the bound, with its id",
       LR"({"id":4,"cmd":"c","key":"k","args":")" + oversized_args + LR"("})", 4,
       "oversized command call refused"},
      {"a message beyond the bound, without the transport's opening",
       LR"({"cmd":"c","id":4,"args":")" + oversized_args + LR"("})", std::nullopt,
       "oversized command call refused"},
      {"an id longer than a double holds exactly", LR"({"id":1234567890123456,"cmd":)",
       std::nullopt, "malformed command call refused"},
      {"an id that does not end where a number does", LR"({"id":12x,"cmd":)", std::nullopt,
       "malformed command call refused"},
  };
  for (const auto& c : cases) {
    const auto call = read_call_message(c.message);
    ASSERT_FALSE(call.has_value()) << c.meaning;
    EXPECT_EQ(call.error().text, c.text) << c.meaning;
    if (c.id) {
      ASSERT_TRUE(call.error().id.has_value()) << c.meaning;
      EXPECT_EQ(*call.error().id, *c.id) << c.meaning;
    } else {
      EXPECT_FALSE(call.error().id.has_value()) << c.meaning;
    }
  }
}

TEST(CallMessage, ArgumentsAtTheirLimitAreRead) {
  // Every byte of the arguments escaped once in the message still fits its bound.
  const std::wstring args(kMaxArgumentBytes, L'"');
  std::wstring escaped;
  for (const wchar_t c : args) escaped += std::wstring(L"\\") + c;
  const auto call =
      read_call_message(LR"({"id":1,"cmd":"c","key":"k","args":")" + escaped + LR"("})");
  ASSERT_TRUE(call.has_value()) << call.error().text;
  EXPECT_EQ(call->args.size(), kMaxArgumentBytes);
}

}  // namespace
}  // namespace velmo::shell::win32
