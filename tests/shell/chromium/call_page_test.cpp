// The stand-in's call page in the real browser over real HTTPS: a loopback call between two
// peer connections of one page, with the browser's fake camera and microphone, shows frames in
// the remote tile and passes a data-channel message; where the engine has no RTCPeerConnection
// the page says so.
#include <gtest/gtest.h>

#include <string>

#include "tests/shell/chromium/service_standin.h"
#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {
namespace {

class CallPageTest : public BrowserFixture {
 protected:
  // The call page's session, once its document is there; `before` runs in every document
  // first.
  std::string open_call_page(const std::string& before = {}) {
    standin_.emplace(folder_ / "certificates");
    EXPECT_FALSE(standin_->ca_cert.empty()) << "the stand-in printed no CA";
    trust_standin_ca(home(), standin_->ca_cert);
    // A camera and a microphone that need no device and no prompt: this test only.
    launch_.pages = {"--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream",
                     "about:blank"};
    start();
    const auto created = call("Target.createTarget", {{"url", "about:blank"}});
    EXPECT_TRUE(created) << created.error().message;
    const auto attached =
        call("Target.attachToTarget", {{"targetId", (*created)["targetId"]}, {"flatten", true}});
    EXPECT_TRUE(attached) << attached.error().message;
    const auto session = (*attached)["sessionId"].get<std::string>();
    EXPECT_TRUE(call("Page.enable", {}, session));
    if (!before.empty()) {
      EXPECT_TRUE(call("Page.addScriptToEvaluateOnNewDocument", {{"source", before}}, session));
    }
    // The lobby links the call page.
    const std::string lobby = standin_->address;
    EXPECT_TRUE(call("Page.navigate", {{"url", lobby}}, session));
    ask_until([&] {
      return evaluate("document.readyState === 'complete' ? location.href : ''", session) == lobby;
    });
    const std::string call_page = lobby.substr(0, lobby.rfind('/')) + "/call";
    EXPECT_EQ(evaluate("document.querySelector('a[href=\"/call\"]').href", session), call_page);
    evaluate("document.querySelector('a[href=\"/call\"]').click(); 1", session);
    ask_until([&] { return evaluate("typeof window.callResult", session) == "object"; });
    EXPECT_EQ(evaluate("location.href", session), call_page);
    return session;
  }

  std::optional<StandIn> standin_;
};

TEST_F(CallPageTest, TheRemoteTileReceivesFramesAndTheDataChannelAMessage) {
  const auto session = open_call_page();
  const auto result = evaluate("window.callResult.then(r => JSON.stringify(r))", session);
  const auto parsed = nlohmann::json::parse(result, nullptr, false);
  ASSERT_TRUE(parsed.is_object()) << result;
  EXPECT_EQ(parsed.value("state", ""), "connected") << result;
  EXPECT_EQ(parsed.value("connection", ""), "connected") << result;
  EXPECT_GE(parsed.value("remote_frames", 0), 3) << result;
  EXPECT_EQ(parsed["remote_tracks"], nlohmann::json::array({"audio", "video"})) << result;
  EXPECT_EQ(parsed.value("data", ""), "hello from the caller") << result;
  // The remote tile has a picture of its own size, not an empty element.
  EXPECT_EQ(evaluate("String(document.getElementById('remote').videoWidth > 0)", session), "true");
  close_and_wait();
}

TEST_F(CallPageTest, WithoutRtcPeerConnectionThePageSaysSoPlainly) {
  const auto session = open_call_page("delete window.RTCPeerConnection;");
  EXPECT_EQ(evaluate("window.callResult.then(r => r.state)", session), "unsupported");
  const auto shown = evaluate("document.getElementById('state').textContent", session);
  EXPECT_NE(shown.find("no WebRTC"), std::string::npos) << shown;
  close_and_wait();
}

}  // namespace
}  // namespace velmo::shell::chromium
