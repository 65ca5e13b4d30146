// Event routing between pages: listeners, targets and bounds.
#include "shell/groups/event_hub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/groups/page_state.h"
#include "tests/shell/groups/page_fixture.h"

namespace velmo::shell {
namespace {

// Two separate bounds are tested: the listeners one page may register, and the bytes one emit may
// queue, which grow with the number of listeners it reaches.
TEST(EventHub, BoundsListenersPerPageAndTheBytesOfOneEmit) {
  PageState state;
  state.channels.open("main", "cm", kOrigin);
  state.channels.open("other", "co", kOrigin);
  for (std::size_t i = 0; i < EventHub::kMaxListenersPerWebView; ++i) {
    ASSERT_TRUE(state.events.listen({"ev", {}, "main", "cm", 1}));
  }
  EXPECT_EQ(state.events.listen({"ev", {}, "main", "cm", 1}).error(),
            "a page may have at most 1024 listeners");
  ASSERT_TRUE(state.events.listen({"ev", {}, "other", "co", 2})) << "each page has its own bound";

  // 1025 listeners: a payload of 4 KiB reaches all, one of 16 KiB none.
  const Json small(std::string(4 * 1024, 'x'));
  // The emit bound weighs the payload once per listener reached: 1025 x 4096 = 4198400 bytes stay
  // under 8388608, while 1025 x 16384 = 16793600 do not.
  const Json large(std::string(16 * 1024, 'x'));
  EXPECT_EQ(state.events.emit({"ev", small, std::nullopt}).value(), 1025u);
  const auto refused = state.events.emit({"ev", large, std::nullopt});
  ASSERT_FALSE(refused.has_value());
  EXPECT_TRUE(refused.error().ends_with("listeners exceed the bound of 8388608 bytes per emit"))
      << refused.error();
  // The same 16 KiB payload passes once its target narrows it to the one listener in "other", so
  // listeners that are not reached do not count.
  EXPECT_EQ(
      state.events.emit({"ev", large, EventTarget{EventTarget::Kind::kWebview, "other"}}).value(),
      1u);
  EXPECT_LE(state.channels.queued_bytes("main"), ChannelTable::kMaxQueuedBytesPerWebView);
}

struct RouteCase {
  const char* name;
  std::optional<EventTarget> to;
  // The test looks these names up in its own table and compares handler numbers. Their order is
  // free, as both sides are sorted.
  std::vector<const char*> reached;  // listener names
};

TEST(EventHub, RoutesByEventAndTarget) {
  PageState state;
  struct Named {
    const char* name;
    Listener listener;
  };
  using K = EventTarget::Kind;
  // Each listener has its own handler number, so a delivered message tells whom it was for. The
  // third lives in the page "other" but asks for what is sent to the window "main".
  const std::vector<Named> listeners = {
      {"main-any", {"ev", {}, "main", "cm", 1}},
      {"other-any", {"ev", {}, "other", "co", 2}},
      {"other-wants-main", {"ev", {K::kWindow, "main"}, "other", "co", 3}},
      {"main-other-event", {"other-ev", {}, "main", "cm", 4}},
  };
  state.channels.open("main", "cm", kOrigin);
  state.channels.open("other", "co", kOrigin);
  for (const auto& named : listeners) ASSERT_TRUE(state.events.listen(named.listener));

  // A targeted event reaches listeners in the page with that label and also those that asked for
  // the label: "to main" gives handlers 1 and 3. Asking for another label does not cut a listener
  // off from its own page: "to other" gives 2 and 3.
  const RouteCase cases[] = {
      {"emit", std::nullopt, {"main-any", "other-any", "other-wants-main"}},
      {"to main", EventTarget{K::kWindow, "main"}, {"main-any", "other-wants-main"}},
      {"to other", EventTarget{K::kWebview, "other"}, {"other-any", "other-wants-main"}},
      {"to a label nobody has", EventTarget{K::kAnyLabel, "nobody"}, {}},
      {"to any", EventTarget{}, {"main-any", "other-any", "other-wants-main"}},
  };
  for (const auto& c : cases) {
    const std::size_t reached = state.events.emit({"ev", Json{{"n", 1}}, c.to}).value();
    EXPECT_EQ(reached, c.reached.size()) << c.name;
    std::vector<std::int64_t> handlers;
    for (const auto& [view, channel] : {std::pair{"main", "cm"}, std::pair{"other", "co"}}) {
      if (state.channels.queued(view, channel) == 0) continue;  // a fetch would be held
      Fetched fetched;
      // The fetch has to empty the channel as well, since one state serves all cases and a
      // leftover message would show up as an extra handler in the next.
      state.channels.fetch(view, channel, kOrigin, fetched.responder());
      for (const Json& message : *fetched.last) handlers.push_back(message["callback"]);
    }
    std::vector<std::int64_t> expected;
    for (const char* name : c.reached) {
      for (const auto& named : listeners) {
        // The std::string makes this compare text; two bare pointers would compare addresses.
        if (named.name == std::string(name)) expected.push_back(named.listener.handler);
      }
    }
    std::ranges::sort(handlers);
    std::ranges::sort(expected);
    EXPECT_EQ(handlers, expected) << c.name;
  }
}

TEST(EventHub, APageThatGoesTakesItsListenersAlong) {
  PageState state;
  state.channels.open("main", "cm", kOrigin);
  const ListenerId id = state.events.listen({"ev", {}, "main", "cm", 7}).value();
  // A valid id is not enough to remove a listener: the page and the event must match it too.
  EXPECT_FALSE(state.events.unlisten("other", "ev", id));  // not the other page's
  EXPECT_FALSE(state.events.unlisten("main", "ev2", id));  // not that event's
  state.forget("main");
  EXPECT_EQ(state.events.count("main"), 0u);
  // An emit that reaches nobody succeeds with a count of zero.
  EXPECT_EQ(state.events.emit({"ev", nullptr, std::nullopt}).value(), 0u);
}

TEST(EventTarget, ReadsLabelsAndKinds) {
  using K = EventTarget::Kind;
  EXPECT_EQ(read_event_target(nullptr), EventTarget{});
  EXPECT_EQ(read_event_target("main"), (EventTarget{K::kAnyLabel, "main"}));
  EXPECT_EQ(read_event_target(Json{{"kind", "Window"}, {"label", "main"}}),
            (EventTarget{K::kWindow, "main"}));
  // Any goes without a label, but Window needs one. An unknown kind and a bare number are refused
  // too.
  EXPECT_EQ(read_event_target(Json{{"kind", "Any"}}), EventTarget{});
  EXPECT_FALSE(read_event_target(Json{{"kind", "Window"}}).has_value());
  EXPECT_FALSE(read_event_target(Json{{"kind", "Tray"}, {"label", "x"}}).has_value());
  EXPECT_FALSE(read_event_target(5).has_value());
}

}  // namespace
}  // namespace velmo::shell
