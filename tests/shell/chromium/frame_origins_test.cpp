// The frames' committed documents and the page targets, as the browser's events report them.
#include "shell/chromium/frame_origins.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmo::shell::chromium {
namespace {

using nlohmann::json;

// The parameters of a frame-navigated event. Without a parent the parentId key is left out
// altogether, and that absence is what marks a main frame.
json navigated(const std::string& id, const std::string& origin, const std::string& url,
               std::optional<std::string> parent = std::nullopt) {
  json frame = {{"id", id}, {"securityOrigin", origin}, {"url", url}, {"loaderId", "L"}};
  if (parent) frame["parentId"] = *parent;
  return {{"frame", frame}, {"type", "Navigation"}};
}

TEST(FrameOrigins, AFrameIsKnownFromItsCommitUntilItsSessionLetsItGo) {
  FrameOrigins frames;
  // An unknown frame is a null pointer, so callers have to check before they read.
  EXPECT_EQ(frames.frame("F"), nullptr);
  frames.navigated("S1", navigated("F", "https://velmo.localhost", "https://velmo.localhost/"));
  ASSERT_NE(frames.frame("F"), nullptr);
  EXPECT_EQ(frames.frame("F")->origin, "https://velmo.localhost");
  EXPECT_TRUE(frames.frame("F")->main_frame);
  // The next document of the frame replaces the first.
  frames.navigated("S1", navigated("F", "https://service.test", "https://service.test/a"));
  EXPECT_EQ(frames.frame("F")->origin, "https://service.test");
  EXPECT_EQ(frames.frame("F")->address, "https://service.test/a");

  // A frame that moved to another process: its old session's detach does not remove the new
  // session's report, whichever comes first.
  frames.navigated("S1", navigated("C", "https://other.test", "https://other.test/", "F"));
  // C was reported with F as its parent, so it is no main frame.
  EXPECT_FALSE(frames.frame("C")->main_frame);
  // The same frame id from another session: there is one entry for C, and the latest report makes
  // S2 its owner.
  frames.navigated("S2", navigated("C", "https://other.test", "https://other.test/b"));
  // The detach names the right frame but comes from a session that no longer owns it, so it is
  // ignored. The same call from S2 below does remove the frame.
  frames.detached("S1", {{"frameId", "C"}, {"reason", "swap"}});
  ASSERT_NE(frames.frame("C"), nullptr);
  EXPECT_EQ(frames.frame("C")->session, "S2");
  frames.detached("S2", {{"frameId", "C"}, {"reason", "remove"}});
  EXPECT_EQ(frames.frame("C"), nullptr);

  frames.navigated("S2", navigated("D", "https://other.test", "https://other.test/"));
  // Removes the frames whose latest report came from S1: F goes, while D, reported by S2, stays.
  frames.session_gone("S1");
  EXPECT_EQ(frames.frame("F"), nullptr);
  EXPECT_NE(frames.frame("D"), nullptr);
}

TEST(FrameOrigins, MalformedReportsChangeNothing) {
  FrameOrigins frames;
  // A good entry first, so that damage by the malformed reports can be seen.
  frames.navigated("S", navigated("F", "https://velmo.localhost", "https://velmo.localhost/"));
  // The third shape names the known frame F but has no origin, so a report must be checked whole
  // before any of it is stored. The last is complete except for its empty id, which is refused
  // like a missing one.
  for (const json& params : {json::object(), json{{"frame", "F"}},
                             json{{"frame", {{"id", "F"}, {"url", "https://service.test/"}}}},
                             json{{"frame", {{"id", 7}, {"securityOrigin", "x"}, {"url", "y"}}}},
                             json{{"frame",
                                   {{"id", ""},
                                    {"securityOrigin", "https://service.test"},
                                    {"url", "https://service.test/"}}}}}) {
    // The same parameters go to all three methods. None has a frameId or targetId at the top
    // level, so detached and target_info have nothing to act on either.
    frames.navigated("S", params);
    frames.detached("S", params);
    frames.target_info(params);
  }
  frames.detached("S", {{"frameId", 5}});
  ASSERT_NE(frames.frame("F"), nullptr);
  EXPECT_EQ(frames.frame("F")->origin, "https://velmo.localhost");
  // Frames and pages are looked up separately: F is known as a frame, but no target report has
  // named it.
  EXPECT_EQ(frames.page("F"), nullptr);
}

TEST(FrameOrigins, PagesAndTheirOpeners) {
  FrameOrigins frames;
  frames.target_info({{"targetId", "W"}, {"type", "page"}, {"url", "about:blank"}});
  frames.target_info({{"targetId", "P"}, {"type", "page"}, {"openerId", "W"}, {"url", ""}});
  frames.target_info({{"targetId", "U"}, {"type", "browser_ui"}});
  // Has an id and an opener as the popup P does; its type alone keeps it out, since only "page"
  // targets are recorded.
  frames.target_info({{"targetId", "K"}, {"type", "service_worker"}, {"openerId", "W"}});
  ASSERT_NE(frames.page("W"), nullptr);
  // An empty opener means that no report has named one.
  EXPECT_FALSE(frames.page("W")->opener);
  ASSERT_NE(frames.page("P"), nullptr);
  EXPECT_EQ(frames.page("P")->opener, "W");
  EXPECT_EQ(frames.page("U"), nullptr);
  EXPECT_EQ(frames.page("K"), nullptr);
  // A later report without the opener keeps it: an opened page never becomes a window's own.
  frames.target_info({{"targetId", "P"}, {"type", "page"}, {"url", "https://other.test/"}});
  EXPECT_EQ(frames.page("P")->opener, "W");
  frames.target_gone("P");
  EXPECT_EQ(frames.page("P"), nullptr);
}

}  // namespace
}  // namespace velmo::shell::chromium
