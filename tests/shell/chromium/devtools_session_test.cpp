/*
 * Drives a DevToolsSession with no browser behind it: a lambda collects the bytes it writes, and
 * receive is handed the JSON a browser would send. Messages end in a zero byte in both directions.
 * An answer finds its command's handler by id, an event finds its handlers by method, and the
 * closed handler hears why the connection ended. Handlers run inside the call that causes them
 * (receive, send, close or end_of_stream), so results are checked right after it, with no loop to
 * run.
 */
#include "shell/chromium/devtools_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmo::shell::chromium {
namespace {

using namespace std::string_literals;
using nlohmann::json;

// A session whose written bytes are kept, with what its handlers saw.
struct Recorder {
  // Declared before the session so that it is built first and destroyed last: the session's
  // lambdas write into these two members.
  std::string written;
  std::vector<std::string> closed;
  // 256 is the bound in bytes on one incoming message, small enough for the tests below to pass
  // it. The lambda holds this, so a Recorder has to stay where it was built.
  DevToolsSession session{[this](std::string bytes) { written += bytes; }, 256};
  Recorder() {
    session.on_closed([this](const std::string& reason) { closed.push_back(reason); });
  }
};

TEST(DevToolsSession, AnswersFindTheirCommandsInAnyOrder) {
  Recorder peer;
  // Two layers: the optional says whether the handler ran at all, the result inside it whether the
  // command succeeded. An error answer therefore gives a set optional holding a failed result, and
  // reading a value takes two dereferences.
  std::optional<CommandResult> first, second;
  const auto id1 = peer.session.send("Browser.getVersion", {}, [&](CommandResult r) { first = r; });
  const auto id2 = peer.session.send(
      "Target.createTarget", {{"url", "about:blank"}}, [&](CommandResult r) { second = r; }, "S");
  EXPECT_NE(id1, id2);
  // The s suffix matters: a plain "\0" literal appended to a string counts as empty, and the
  // terminator would be lost.
  EXPECT_EQ(peer.written,
            command_text(id1, "Browser.getVersion", {}, "") + "\0"s +
                command_text(id2, "Target.createTarget", {{"url", "about:blank"}}, "S") + "\0"s);
  EXPECT_EQ(peer.session.waiting(), 2u);
  // The second command is answered first, so a session that matched answers by order of sending
  // would hand this error to the first handler.
  peer.session.receive(R"({"id":)" + std::to_string(id2) +
                       R"(,"error":{"code":-32000,"message":"no"}})" + "\0"s);
  ASSERT_TRUE(second);
  EXPECT_FALSE(first);
  ASSERT_FALSE(*second);
  EXPECT_EQ(second->error().kind, CommandError::Kind::kAnswered);
  EXPECT_EQ(second->error().message, "no");
  peer.session.receive(R"({"id":)" + std::to_string(id1) + R"(,"result":{"product":"P"}})" + "\0"s);
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((**first)["product"], "P");
  EXPECT_EQ(peer.session.waiting(), 0u);
  EXPECT_TRUE(peer.closed.empty());
}

TEST(DevToolsSession, EventsGoToTheHandlerOfTheirMethod) {
  Recorder peer;
  std::vector<std::string> seen;
  // The subscription is kept in a variable because its destruction removes the handler; ignoring
  // the return value would leave nobody listening.
  const auto attached =
      peer.session.on_event("Target.attachedToTarget", [&](const IncomingEvent& e) {
        seen.push_back("attached " + e.params.value("sessionId", "") + " in '" + e.session_id +
                       "'");
      });
  const auto called = peer.session.on_event("Runtime.bindingCalled", [&](const IncomingEvent& e) {
    seen.push_back("binding " + e.session_id);
  });
  // Three messages in one call, which the session has to split at the zero bytes. The first has
  // its sessionId inside params, so the event's own session_id is empty; the third has it at the
  // top level, so session_id is "A".
  peer.session.receive(R"({"method":"Target.attachedToTarget","params":{"sessionId":"A"}})"s +
                       "\0"s + R"({"method":"Page.loadEventFired","params":{}})" + "\0"s +
                       R"({"method":"Runtime.bindingCalled","params":{},"sessionId":"A"})" + "\0"s);
  EXPECT_EQ(seen, (std::vector<std::string>{"attached A in ''", "binding A"}));
  EXPECT_TRUE(peer.closed.empty()) << "an event nobody handles is no fault";
}

// Each stream ends the connection: waiting commands hear kClosed, the closed handler runs once.
TEST(DevToolsSession, WhatCannotBeTrustedEndsTheConnectionOnce) {
  // The last case has no zero byte: 257 spaces are one past the bound of 256, so the session must
  // judge the unfinished message as it grows instead of waiting for an end that may not come.
  const std::pair<const char*, std::string> cases[] = {
      {"an answer to no command", R"({"id":999,"result":{}})"s + "\0"s},
      {"invalid JSON", "{\"id\":"s + "\0"s},
      {"not a protocol message", "[]"s + "\0"s},
      {"a message past the bound", std::string(300, ' ') + "\0"s},
      {"a message growing past the bound", std::string(257, ' ')},
  };
  for (const auto& [meaning, bytes] : cases) {
    SCOPED_TRACE(meaning);
    // A new session for each case, since a closed one stays closed.
    Recorder peer;
    std::optional<CommandResult> answer;
    peer.session.send("Browser.getVersion", {}, [&](CommandResult r) { answer = r; });
    bool later_event = false;
    const auto later =
        peer.session.on_event("A.b", [&](const IncomingEvent&) { later_event = true; });
    peer.session.receive(bytes);
    // This event is well formed and has a handler, so only the fault before it can keep it from
    // being heard. The end of stream that follows is a second cause to close and must not add a
    // second report.
    peer.session.receive(R"({"method":"A.b"})"s + "\0"s);
    peer.session.end_of_stream("the browser closed the DevTools pipe");
    EXPECT_TRUE(peer.session.closed());
    ASSERT_EQ(peer.closed.size(), 1u);
    ASSERT_TRUE(answer);
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->error().kind, CommandError::Kind::kClosed);
    EXPECT_FALSE(later_event) << "nothing is read after the fault";
  }
}

TEST(DevToolsSession, EndOfStreamIsReportedOnceAndSaysWhenAMessageWasCut) {
  Recorder whole;
  whole.session.end_of_stream("closed");
  // Both ways of ending are tried after the first, and the first reason is the one kept.
  whole.session.end_of_stream("closed again");
  whole.session.close("and again");
  EXPECT_EQ(whole.closed, (std::vector<std::string>{"closed"}));

  Recorder cut;
  // Neither the closing brace nor the zero byte has come, so these bytes are still held as an
  // unfinished message when the stream ends.
  cut.session.receive(R"({"method":"A.b")");
  cut.session.end_of_stream("closed");
  ASSERT_EQ(cut.closed.size(), 1u);
  EXPECT_NE(cut.closed[0].find("middle of a message"), std::string::npos) << cut.closed[0];
}

TEST(DevToolsSession, ACommandAfterTheEndIsAnsweredAtOnceAndNotWritten) {
  Recorder peer;
  peer.session.close("gone");
  std::optional<CommandResult> answer;
  // The handler runs before send returns, so callers must have whatever it touches ready before
  // they send.
  peer.session.send("Browser.close", {}, [&](CommandResult r) { answer = r; });
  ASSERT_TRUE(answer);
  ASSERT_FALSE(*answer);
  EXPECT_EQ(answer->error().kind, CommandError::Kind::kClosed);
  EXPECT_TRUE(peer.written.empty());
}

TEST(DevToolsSession, AHandlerThatEndsTheConnectionStopsTheReading) {
  Recorder peer;
  int events = 0;
  const auto counting = peer.session.on_event("A.b", [&](const IncomingEvent&) {
    ++events;
    peer.session.close("the handler had enough");
  });
  // Both events arrive in one call, so the close has to be noticed between two messages already
  // received, not just at the next receive.
  peer.session.receive(R"({"method":"A.b"})"s + "\0"s + R"({"method":"A.b"})" + "\0"s);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(peer.closed, (std::vector<std::string>{"the handler had enough"}));
}

TEST(DevToolsSession, SubscriptionsDecideWhoHearsAnEvent) {
  Recorder peer;
  std::vector<std::string> heard;
  const auto event = R"({"method":"A.b"})"s + "\0"s;
  auto first =
      peer.session.on_event("A.b", [&](const IncomingEvent&) { heard.push_back("first"); });
  // Declared before dropper, whose handler refers to it, but subscribed after it: handlers run in
  // the order of subscription, so dropper gets its chance first.
  EventSubscription second;
  // The first handler drops the second before it would run: the second does not hear this one.
  auto dropper = peer.session.on_event("A.b", [&](const IncomingEvent&) {
    heard.push_back("dropper");
    second.reset();
  });
  second = peer.session.on_event("A.b", [&](const IncomingEvent&) { heard.push_back("second"); });
  peer.session.receive(event);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "dropper"}));

  heard.clear();
  first.reset();
  peer.session.receive(event);
  EXPECT_EQ(heard, (std::vector<std::string>{"dropper"})) << "a dropped subscription hears nothing";

  heard.clear();
  {
    // The handler must survive the move and still run once per event; the block's end then
    // destroys its new owner and with it the subscription.
    EventSubscription moved = std::move(dropper);
    peer.session.receive(event);
  }
  peer.session.receive(event);
  EXPECT_EQ(heard, (std::vector<std::string>{"dropper"})) << "moved, then dropped with its owner";
}

TEST(DevToolsSession, ASubscriptionMayOutliveItsSession) {
  EventSubscription kept;
  {
    Recorder peer;
    // The block destroys the session first, so the subscription that remains must not reach into
    // it when reset.
    kept = peer.session.on_event("A.b", [](const IncomingEvent&) {});
  }
  kept.reset();  // nothing left to remove, and no fault
}

TEST(DevToolsSession, AnAnswerIsDeliveredOnlyOnce) {
  Recorder peer;
  int answers = 0;
  const auto id = peer.session.send("A.b", {}, [&](CommandResult) { ++answers; });
  const auto answer = R"({"id":)" + std::to_string(id) + R"(,"result":{}})" + "\0"s;
  peer.session.receive(answer);
  peer.session.receive(answer);  // the same id again answers nothing we wait for
  EXPECT_EQ(answers, 1);
  // The first answer used up the id, so the second is an answer to no command and ends the
  // connection.
  EXPECT_TRUE(peer.session.closed());
}

}  // namespace
}  // namespace velmo::shell::chromium
