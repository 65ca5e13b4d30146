/*
 * Checks the step between DevTools protocol text and typed values, in both directions.
 * parse_incoming() gives an error for text that is not a valid message, and otherwise an answer or
 * an event; command_text() writes an outgoing command. No session or browser is involved, so each
 * case is plain text in and a value out, or the reverse.
 */
#include "shell/chromium/devtools_message.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo::shell::chromium {
namespace {

TEST(DevToolsMessage, AnswersAndEventsAreRead) {
  auto answer = parse_incoming(R"({"id":7,"result":{"product":"Chrome/1"},"sessionId":"S1"})");
  ASSERT_TRUE(answer) << answer.error();
  const auto& ok = std::get<IncomingAnswer>(*answer);
  EXPECT_EQ(ok.id, 7u);
  ASSERT_TRUE(ok.result);
  EXPECT_EQ((*ok.result)["product"], "Chrome/1");
  EXPECT_EQ(ok.session_id, "S1");

  auto failed = parse_incoming(R"({"id":8,"error":{"code":-32601,"message":"no such method"}})");
  ASSERT_TRUE(failed) << failed.error();
  const auto& error = std::get<IncomingAnswer>(*failed);
  // Two kinds of failure stay apart: the text was read successfully, and the answer it holds is
  // the browser's refusal.
  ASSERT_FALSE(error.result);
  EXPECT_EQ(error.result.error().kind, CommandError::Kind::kAnswered);
  EXPECT_EQ(error.result.error().code, -32601);
  EXPECT_EQ(error.result.error().message, "no such method");

  auto event = parse_incoming(R"({"method":"Target.targetCreated","params":{"x":1}})");
  ASSERT_TRUE(event) << event.error();
  EXPECT_EQ(std::get<IncomingEvent>(*event).method, "Target.targetCreated");
  EXPECT_EQ(std::get<IncomingEvent>(*event).params["x"], 1);

  auto bare = parse_incoming(R"({"method":"Inspector.detached"})");
  ASSERT_TRUE(bare);
  // An event without params still gets an object, so handlers can look up fields without first
  // testing for null.
  EXPECT_TRUE(std::get<IncomingEvent>(*bare).params.is_object());
}

TEST(DevToolsMessage, WhatIsNotAProtocolMessageIsRefused) {
  // Each text breaks one rule, and its first part names that rule in the failure message.
  const std::pair<const char*, const char*> cases[] = {
      {"not JSON", "{\"id\":1,"},
      {"trailing text", "{\"id\":1,\"result\":{}} x"},
      {"invalid UTF-8", "{\"method\":\"\xff\"}"},
      {"an array", "[1,2]"},
      {"a string", "\"Browser.close\""},
      {"empty", ""},
      {"negative id", R"({"id":-1,"result":{}})"},
      {"fractional id", R"({"id":1.5,"result":{}})"},
      {"id as text", R"({"id":"1","result":{}})"},
      {"answer with neither result nor error", R"({"id":1})"},
      {"answer with both", R"({"id":1,"result":{},"error":{"code":1,"message":"m"}})"},
      {"result not an object", R"({"id":1,"result":5})"},
      {"error without code", R"({"id":1,"error":{"message":"m"}})"},
      {"error code as text", R"({"id":1,"error":{"code":"1","message":"m"}})"},
      {"error without message", R"({"id":1,"error":{"code":1}})"},
      {"event without method", R"({"params":{}})"},
      {"event with an empty method", R"({"method":""})"},
      {"method not text", R"({"method":5})"},
      {"params not an object", R"({"method":"A.b","params":[1]})"},
      {"sessionId not text", R"({"method":"A.b","sessionId":5})"},
  };
  for (const auto& [meaning, text] : cases) {
    EXPECT_FALSE(parse_incoming(text)) << meaning;
  }
}

TEST(DevToolsMessage, CommandsCarryIdMethodParamsAndSession) {
  const auto browser = nlohmann::json::parse(command_text(3, "Browser.getVersion", {}, ""));
  // Comparing the whole object shows two things at once: an empty session id adds no sessionId
  // field, and empty params go out as an object, not as null.
  EXPECT_EQ(browser,
            nlohmann::json::parse(R"({"id":3,"method":"Browser.getVersion","params":{}})"));
  const auto target =
      nlohmann::json::parse(command_text(4, "Runtime.evaluate", {{"expression", "1"}}, "SESSION"));
  EXPECT_EQ(target["sessionId"], "SESSION");
  EXPECT_EQ(target["params"]["expression"], "1");
  // Text that is not UTF-8 is replaced rather than thrown over or sent as it is.
  const auto replaced = command_text(5, "Runtime.evaluate", {{"expression", "\xff"}}, "");
  // accept() also refuses invalid UTF-8, so passing it shows that the byte 0xff, which can occur
  // nowhere in UTF-8, did not get through.
  EXPECT_TRUE(nlohmann::json::accept(replaced)) << replaced;
}

}  // namespace
}  // namespace velmo::shell::chromium
