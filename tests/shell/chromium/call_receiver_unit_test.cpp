// The receiver against a session whose browser the test plays: which calls go on, which are
// refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/chromium/call_receiver.h"

namespace velmo::shell::chromium {
namespace {

using namespace std::string_literals;
using nlohmann::json;

// Feeds browser events to a real session and collects what the receiver makes of them; commands
// the session sends are dropped. The session and both lists are declared before the receiver, so
// they exist before it is built and outlast it. Its callbacks hold this, so a Receiver must stay
// where it was created.
struct Receiver {
  DevToolsSession session{[](std::string) {}};
  std::vector<ReceivedCall> calls;
  std::vector<std::string> refusals;
  CallReceiver receiver{session, "__velmoCall", "velmo-bridge",
                        [this](const ReceivedCall& c) { calls.push_back(c); },
                        [this](const std::string& r) { refusals.push_back(r); }};
  void event(std::string method, json params, std::string session_id = "S") {
    json message = {{"method", method}, {"params", params}};
    // An empty id leaves the field out, which is how events of the browser's own session arrive.
    if (!session_id.empty()) message["sessionId"] = session_id;
    // A NUL ends each message on the DevTools pipe. The s suffix is needed: a plain "\0" would be
    // appended as an empty C string, and the session would go on waiting for the end.
    session.receive(message.dump() + "\0"s);
  }
  void context(int id, std::string origin, std::string name, std::string session_id = "S") {
    event("Runtime.executionContextCreated",
          {{"context",
            {{"id", id}, {"origin", origin}, {"name", name}, {"auxData", {{"frameId", "F"}}}}}},
          session_id);
  }
  void binding(json params, std::string session_id = "S") {
    event("Runtime.bindingCalled", params, session_id);
  }
};

TEST(CallReceiver, OnlyCallsFromReportedBridgeContextsGoOn) {
  Receiver r;
  r.context(1, "https://service.test", "velmo-bridge");
  // Same session and origin as context 1; only the world's name differs, so that name alone must
  // decide the refusal below.
  r.context(2, "https://service.test", "");
  r.binding({{"name", "__velmoCall"}, {"payload", "{\"cmd\":1}"}, {"executionContextId", 1}});
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(r.calls[0].from.origin, "https://service.test");
  EXPECT_EQ(r.calls[0].from.frame_id, "F");
  EXPECT_EQ(r.calls[0].payload, "{\"cmd\":1}");
  EXPECT_EQ(r.calls[0].session, "S");

  const struct {
    const char* meaning;
    json params;
    std::string session;
  } refused[] = {
      {"the page's own world",
       {{"name", "__velmoCall"}, {"payload", "x"}, {"executionContextId", 2}},
       "S"},
      {"a context never reported",
       {{"name", "__velmoCall"}, {"payload", "x"}, {"executionContextId", 7}},
       "S"},
      {"the same id in another session",
       {{"name", "__velmoCall"}, {"payload", "x"}, {"executionContextId", 1}},
       "T"},
      {"a payload that is not text",
       {{"name", "__velmoCall"}, {"payload", 5}, {"executionContextId", 1}},
       "S"},
      {"no context", {{"name", "__velmoCall"}, {"payload", "x"}}, "S"},
  };
  // Context 1 is known in session S only, so the case in session T shows that a context is found
  // by session and id together. Ids alone would mix up targets, since each numbers its own
  // contexts.
  for (const auto& c : refused) {
    const auto before = r.refusals.size();
    r.binding(c.params, c.session);
    // Exactly one more: a bad call is reported, not dropped silently, and not reported twice.
    EXPECT_EQ(r.refusals.size(), before + 1) << c.meaning;
  }
  EXPECT_EQ(r.calls.size(), 1u);

  // Another binding's call is not ours: neither handed on nor refused.
  const auto before = r.refusals.size();
  r.binding({{"name", "other"}, {"payload", "x"}, {"executionContextId", 1}});
  EXPECT_EQ(r.refusals.size(), before);
  EXPECT_EQ(r.calls.size(), 1u);
}

TEST(CallReceiver, ContextsGoWithTheirDocumentOrSession) {
  Receiver r;
  // The same call is made after each of three ways a context can end: all cleared, one destroyed,
  // session detached. Context 1 is reported anew before each, so every refusal comes from the step
  // just before it.
  const json call = {{"name", "__velmoCall"}, {"payload", "x"}, {"executionContextId", 1}};
  r.context(1, "https://service.test", "velmo-bridge");
  r.event("Runtime.executionContextsCleared", json::object());
  r.binding(call);
  r.context(1, "https://service.test", "velmo-bridge");
  r.event("Runtime.executionContextDestroyed", {{"executionContextId", 1}});
  r.binding(call);
  r.context(1, "https://service.test", "velmo-bridge");
  // The browser's own session reports the target's session gone.
  r.event("Target.detachedFromTarget", {{"sessionId", "S"}}, "");
  r.binding(call);
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(r.refusals.size(), 3u);
  // The detached session's contexts are removed as well, so the table does not grow as targets
  // come and go.
  EXPECT_EQ(r.receiver.contexts().size(), 0u);
}

TEST(CallReceiver, AReceiverThatWentHearsNothingMore) {
  DevToolsSession session{[](std::string) {}};
  int calls = 0;
  {
    // The inner block ends the receiver's life while the session lives on, which is the order that
    // would leave handlers pointing at a dead object.
    CallReceiver receiver(session, "__velmoCall", "velmo-bridge",
                          [&](const ReceivedCall&) { ++calls; });
  }
  // Would reach the destroyed receiver if its handlers had stayed.
  session.receive(
      R"({"method":"Runtime.executionContextCreated","params":{"context":{"id":1,"origin":"https://a.test","name":"velmo-bridge"}}})"s +
      "\0"s);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace velmo::shell::chromium
