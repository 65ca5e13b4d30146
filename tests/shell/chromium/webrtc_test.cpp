// Why this backend exists: Debian's chromium offers WebRTC to the service's pages.
#include <gtest/gtest.h>

#include <string>

#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {
namespace {

using WebRtcTest = BrowserFixture;

TEST_F(WebRtcTest, AServicePageMakesAnOfferWithAudioAndVideo) {
  start();
  serve({{"https://service.test/", "<title>service</title>"}});
  const auto created = call("Target.createTarget", {{"url", "https://service.test/"}});
  ASSERT_TRUE(created) << created.error().message;
  const auto attached =
      call("Target.attachToTarget", {{"targetId", (*created)["targetId"]}, {"flatten", true}});
  ASSERT_TRUE(attached) << attached.error().message;
  const auto session = (*attached)["sessionId"].get<std::string>();
  // The target can be attached while it still shows its first empty document, so the origin is
  // asked until the served page is in place.
  ask_until([&] { return evaluate("location.origin", session) == "https://service.test"; });
  EXPECT_EQ(evaluate("typeof RTCPeerConnection", session), "function");
  // Transceivers put audio and video into the offer without capturing anything, so neither a
  // device nor a permission is needed. The async function returns a promise, which evaluate()
  // awaits, giving the session description as text.
  const auto sdp = evaluate(
      "(async () => { const peer = new RTCPeerConnection();"
      " peer.addTransceiver('audio'); peer.addTransceiver('video');"
      " const offer = await peer.createOffer(); peer.close(); return offer.sdp; })()",
      session);
  EXPECT_NE(sdp.find("m=audio"), std::string::npos) << sdp;
  EXPECT_NE(sdp.find("m=video"), std::string::npos) << sdp;
  // The codec's name shows that the audio section offers something usable, not just a heading.
  EXPECT_NE(sdp.find("opus"), std::string::npos) << sdp;
  EXPECT_TRUE(failures_.empty()) << failures_.front();
  close_and_wait();
}

}  // namespace
}  // namespace velmo::shell::chromium
