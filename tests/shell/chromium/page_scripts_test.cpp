// The preparation's commands and their order, against a session whose peer the test plays.
#include "shell/chromium/page_scripts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmo::shell::chromium {
namespace {

using namespace std::string_literals;
using nlohmann::json;

// Plays the browser's end of the connection: commands the session writes are parsed into sent, and
// answer feeds a reply back under the command's id. The session's writer captures this, so a Peer
// must stay where it was built.
struct Peer {
  std::vector<json> sent;
  DevToolsSession session{[this](std::string bytes) {
    // One command per write, with its NUL.
    bytes.pop_back();
    sent.push_back(json::parse(bytes));
  }};
  void answer(const json& command, bool ok = true) {
    const json reply =
        ok ? json{{"id", command["id"]}, {"result", json::object()}}
           : json{{"id", command["id"]}, {"error", {{"code", -32000}, {"message", "refused"}}}};
    session.receive(reply.dump() + "\0"s);
  }
};

// The first name becomes the isolated world and the second the binding; "page();" runs in the
// page's own world, "transport();" in the isolated one.
const PageScripts kScripts{"velmo-bridge", "__velmoCall", {"page();"}, {"transport();"}, true};

TEST(PageScripts, EverythingIsInPlaceBeforeThePageRuns) {
  Peer peer;
  std::optional<std::expected<void, std::string>> done;
  prepare_page(peer.session, "S", kScripts, [&](auto result) { done = result; });
  std::vector<std::string> methods;
  for (const auto& command : peer.sent) {
    methods.push_back(command["method"]);
    EXPECT_EQ(command["sessionId"], "S");
  }
  // The commands all go out without waiting for answers, so their order here is the order the
  // browser receives them in.
  EXPECT_EQ(methods, (std::vector<std::string>{"Runtime.enable", "Page.enable",
                                               "Page.addScriptToEvaluateOnNewDocument",
                                               "Page.addScriptToEvaluateOnNewDocument",
                                               "Runtime.addBinding", "Target.setAutoAttach"}));
  EXPECT_EQ(peer.sent[2]["params"], json::parse(R"({"source":"page();","runImmediately":true})"));
  // Only this script carries a worldName, the same name the binding is limited to below, so the
  // binding is there for the transport and not for the page's own scripts.
  EXPECT_EQ(
      peer.sent[3]["params"],
      json::parse(R"({"source":"transport();","runImmediately":true,"worldName":"velmo-bridge"})"));
  EXPECT_EQ(peer.sent[4]["params"],
            json::parse(R"({"name":"__velmoCall","executionContextName":"velmo-bridge"})"));
  EXPECT_EQ(peer.sent[5]["params"]["waitForDebuggerOnStart"], true);
  EXPECT_EQ(peer.sent[5]["params"]["flatten"], true);

  // Not let run until every answer has come, whatever their order.
  const auto preparing = peer.sent;
  // Answers go in reverse, from a copy, because an answer can append to sent during the loop. With
  // six commands, five answers must release nothing; the sixth brings the seventh command.
  for (auto it = preparing.rbegin(); it != preparing.rend(); ++it) {
    EXPECT_EQ(peer.sent.size(), preparing.size()) << "let run before all answers came";
    peer.answer(*it);
  }
  ASSERT_EQ(peer.sent.size(), preparing.size() + 1);
  EXPECT_EQ(peer.sent.back()["method"], "Runtime.runIfWaitingForDebugger");
  // Preparation is finished only when the release itself has been answered, not when it is sent.
  EXPECT_FALSE(done);
  peer.answer(peer.sent.back());
  ASSERT_TRUE(done);
  EXPECT_TRUE(*done);
}

TEST(PageScripts, ARefusedCommandKeepsThePagePausedAndSaysWhich) {
  Peer peer;
  std::optional<std::expected<void, std::string>> done;
  prepare_page(peer.session, "S", kScripts, [&](auto result) { done = result; });
  const auto preparing = peer.sent;
  // Every command is answered and only the binding refused, so the successes around it must not
  // let the page run.
  for (const auto& command : preparing)
    peer.answer(command, command["method"] != "Runtime.addBinding");
  EXPECT_EQ(peer.sent.size(), preparing.size()) << "no Runtime.runIfWaitingForDebugger";
  ASSERT_TRUE(done);
  ASSERT_FALSE(*done);
  // The message joins the step's name to the peer's own text, "refused".
  EXPECT_NE(done->error().find("the binding: refused"), std::string::npos) << done->error();
}

TEST(PageScripts, AClosedConnectionFinishesOnceWithAnError) {
  Peer peer;
  // Closed before the preparation starts, so its commands cannot be written. However many of them
  // fail, the callback must run exactly once, and before prepare_page returns, as nothing here
  // waits for it.
  peer.session.close("gone");
  int calls = 0;
  std::optional<std::expected<void, std::string>> done;
  prepare_page(peer.session, "S", kScripts, [&](auto result) {
    ++calls;
    done = result;
  });
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(done);
  EXPECT_FALSE(*done);
  EXPECT_TRUE(peer.sent.empty());
}

}  // namespace
}  // namespace velmo::shell::chromium
