/*
 * Checks the text form in which a page's command call reaches the shell, and how document scripts
 * are divided between the page's world and the bridge's. A payload is three lines, the call
 * number, the key and the command identifier, followed by the arguments. The reader splits and
 * bounds these parts but leaves their meaning to later steps. All checks work on strings in
 * memory, without a browser.
 */
#include "shell/chromium/transport_payload.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/bridge/document_scripts.h"
#include "shell/chromium/page_transport.h"

namespace velmo::shell::chromium {
namespace {

TEST(TransportPayloadTest, AWellFormedPayloadGivesItsPartsUnread) {
  // The first three line feeds end the head. The backslash and n inside the title are two
  // characters of JSON, while the final line feed is a real one and must stay in the arguments.
  const std::string payload = "17\nkey\nplugin:notification|notify\n{\"title\":\"a\\nb\"}\n";
  const auto call = read_transport_payload(payload);
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->number, 17u);
  EXPECT_EQ(call->key, "key");
  EXPECT_EQ(call->identifier, "plugin:notification|notify");
  EXPECT_EQ(call->args, "{\"title\":\"a\\nb\"}\n") << "line feeds in the arguments stay theirs";
  // Three line feeds are the least that makes a whole head: number 1, then an empty key,
  // identifier and arguments, all accepted here.
  const auto empty = read_transport_payload("1\n\n\n");
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_EQ(empty->key, "");
  EXPECT_EQ(empty->args, "");
}

TEST(TransportPayloadTest, RefusesWhatTheTransportNeverSends) {
  struct Case {
    const char* meaning;
    std::string payload;
  };
  // Each case breaks one rule. "1\nkey\n{}" has two line feeds, so its identifier never ends.
  // 9007199254740992 is 2^53, one more than the largest integer JavaScript holds exactly. The last
  // case is ten bytes of head plus kMaxPayloadBytes spaces, ten over the bound.
  const Case cases[] = {
      {"empty", ""},
      {"no head", "{}"},
      {"two lines only", "1\nkey\n{}"},
      {"no number", "\nkey\ncmd\n{}"},
      {"zero", "0\nkey\ncmd\n{}"},
      {"leading zero", "01\nkey\ncmd\n{}"},
      {"negative", "-1\nkey\ncmd\n{}"},
      {"plus sign", "+1\nkey\ncmd\n{}"},
      {"not decimal", "1e3\nkey\ncmd\n{}"},
      {"past JavaScript's exact integers", "9007199254740992\nkey\ncmd\n{}"},
      {"past 64 bits", "99999999999999999999999\nkey\ncmd\n{}"},
      {"a head past its bound", "1\n" + std::string(kMaxPayloadHeadBytes, 'k') + "\ncmd\n{}"},
      {"a payload past its bound", "1\nkey\ncmd\n" + std::string(kMaxPayloadBytes, ' ')},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(read_transport_payload(c.payload)) << c.meaning;
  }
  // The largest number and the largest payload are still read.
  EXPECT_TRUE(read_transport_payload("9007199254740991\nkey\ncmd\n{}"));
  const std::string head = "1\nkey\ncmd\n";
  // The head's ten bytes are taken off the filling, so the total is exactly kMaxPayloadBytes: the
  // bound is inclusive and counts the head. Spaces pass as arguments because the reader does not
  // parse them.
  EXPECT_TRUE(read_transport_payload(head + std::string(kMaxPayloadBytes - head.size(), ' ')));
}

// The two kinds are interleaved on purpose: each list must keep the order in which its own scripts
// were given.
TEST(TransportPayloadTest, DocumentScriptsAreSortedIntoTheirWorldsInOrder) {
  const auto scripts = transport_page_scripts(
      {{"first"}, {"transport", ScriptWorld::kBridge}, {"second"}, {"more", ScriptWorld::kBridge}});
  EXPECT_EQ(scripts.world, kBridgeWorld);
  EXPECT_EQ(scripts.binding, kBridgeBinding);
  EXPECT_EQ(scripts.page_world, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(scripts.isolated_world, (std::vector<std::string>{"transport", "more"}));
  EXPECT_NE(bridge_transport_script().find(kBridgeBinding), std::string_view::npos)
      << "the transport calls the binding the shell adds";
}

}  // namespace
}  // namespace velmo::shell::chromium
