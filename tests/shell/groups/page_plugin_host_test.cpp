// What a plug-in may do to the pages through its host.
#include "shell/groups/page_plugin_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/groups/page_state.h"
#include "tests/shell/groups/page_fixture.h"

namespace velmo::shell {
namespace {

TEST(PagePluginHost, CallsBackOnlyThePageThatOpenedTheChannelAndStopsWhenClosed) {
  PageState state;
  std::vector<std::string> presented;
  PagePluginHost host(state.channels, [&](std::string webview, std::string token) {
    presented.push_back(webview + " " + token);
  });
  EXPECT_FALSE(host.open_channel("main", "c1", kOrigin).has_value());
  EXPECT_TRUE(host.open_channel("main", "c1", kForeign).has_value()) << "another origin's";
  EXPECT_FALSE(host.call_back("other", "c1", 3, Json{{"event", "click"}}));
  EXPECT_TRUE(host.call_back("main", "c1", 3, Json{{"event", "click"}}));
  Fetched fetched;
  state.channels.fetch("main", "c1", kOrigin, fetched.responder());
  // The shape the page's bridge hands to its callback.
  EXPECT_EQ(fetched.last, Json::parse(R"([{"callback":3,"payload":{"event":"click"}}])"));
  host.present_window("main", "t1");
  state.forget("main");  // the page went: its channel with it
  EXPECT_FALSE(host.call_back("main", "c1", 3, Json{{"event", "click"}}));
  host.close();
  EXPECT_TRUE(host.open_channel("main", "c2", kOrigin).has_value());
  EXPECT_FALSE(host.call_back("main", "c2", 1, Json(nullptr)));
  host.present_window("main", "t2");
  EXPECT_EQ(presented, std::vector<std::string>{"main t1"});
}

}  // namespace
}  // namespace velmo::shell
