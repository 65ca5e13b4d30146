// Resources, channels and event routing of the pages' state.
#include "shell/groups/page_state.h"

#include <gtest/gtest.h>

#include "access/command_identifier.h"
#include "shell/groups/page_groups.h"
#include "shell/groups/page_plugin_host.h"
#include "tests/shell/groups/group_call.h"

namespace velmo::shell {
namespace {

// The origin of the frames that open the channels, as the engine reports it.
constexpr std::string_view kOrigin = "velmo://localhost";
// Differs from `kOrigin`, which is enough for the tables to refuse it.
constexpr std::string_view kForeign = "https://evil.example";

// The plain resource of the table tests. They look only at its id and kind, so it carries no data.
class Thing final : public Resource {
 public:
  std::string_view kind() const override { return "thing"; }
};
// A second kind, so that a typed look-up can find a resource of the wrong one.
class Other final : public Resource {
 public:
  std::string_view kind() const override { return "other"; }
};

TEST(ResourceTable, IdsBelongToOneWebViewAndNeverComeBack) {
  ResourceTable table;
  const ResourceId first = table.add("main", std::make_shared<Thing>());
  const ResourceId second = table.add("main", std::make_shared<Thing>());
  // Added between the two of "main" and the later one, so the last id can be compared with an id
  // of another web view.
  const ResourceId foreign = table.add("other", std::make_shared<Thing>());
  EXPECT_NE(first, second);
  EXPECT_TRUE(table.get("main", first).has_value());
  // Another web view's id misses, as a closed one does.
  EXPECT_FALSE(table.get("main", foreign).has_value());
  EXPECT_TRUE(table.close("main", first).has_value());
  EXPECT_FALSE(table.get("main", first).has_value());
  // Closing is not repeatable: the second attempt reports a miss.
  EXPECT_FALSE(table.close("main", first).has_value());
  // The page went away: all of it goes, and new ids are new.
  table.forget("main");
  EXPECT_EQ(table.count("main"), 0u);
  // `second` was never closed by hand; forgetting the page removed it.
  EXPECT_FALSE(table.get("main", second).has_value());
  const ResourceId later = table.add("main", std::make_shared<Thing>());
  // Ids keep rising across web views and after a page is forgotten. If one were reused, a stale
  // rid could reach a new resource.
  EXPECT_GT(later, foreign);
  // Forgetting one web view leaves the others' resources alone.
  EXPECT_TRUE(table.get("other", foreign).has_value());
}

TEST(ResourceTable, ATypedLookUpNamesBothKinds) {
  ResourceTable table;
  const ResourceId id = table.add("main", std::make_shared<Other>());
  // The last argument is the name of the wanted kind for the message; the found kind comes from
  // the resource's own `kind()`.
  const auto wrong = table.get_as<Thing>("main", id, "thing");
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(wrong.error(), "resource " + std::to_string(id) + " is a other, not a thing");
}

// Keeps what a fetch was answered with. The responder points back at this object, so it must stay
// in place for as long as a channel may still hold that responder.
struct Fetched {
  // Tells a fetch that is still held from one answered with an empty array, and would show a
  // double answer.
  int answers = 0;
  // Starts as an error, so a test that reads it before an answer does not see a success.
  CommandResult last = std::unexpected("none");
  Responder responder() {
    return [this](CommandResult result) {
      ++answers;
      last = std::move(result);
    };
  }
};

TEST(ChannelTable, DeliversInOrderAndHoldsAnEmptyFetch) {
  ChannelTable channels;
  channels.open("main", "c1", kOrigin);
  // The last argument is the message's size in bytes. The table counts what it is told, as the
  // byte bound test below shows with small numbers declared large.
  EXPECT_TRUE(channels.push("main", "c1", 1, 8));
  EXPECT_TRUE(channels.push("main", "c1", 2, 8));
  Fetched now;
  // The return value is an optional error: no value means the fetch was accepted, whether answered
  // now or held.
  EXPECT_FALSE(channels.fetch("main", "c1", kOrigin, now.responder()).has_value());
  EXPECT_EQ(now.answers, 1);
  // One fetch takes everything queued, oldest first.
  EXPECT_EQ(now.last, Json::array({1, 2}));

  Fetched held;
  EXPECT_FALSE(channels.fetch("main", "c1", kOrigin, held.responder()).has_value());
  // Accepted but not answered, as nothing is queued: the responder waits for the next message.
  EXPECT_EQ(held.answers, 0);
  channels.push("main", "c1", 3, 8);
  // The push itself answered the held fetch, before it returned.
  EXPECT_EQ(held.answers, 1);
  EXPECT_EQ(held.last, Json::array({3}));
  // The message went straight to the waiting fetch and does not stay to be delivered twice.
  EXPECT_EQ(channels.queued("main", "c1"), 0u);

  // A second fetch while one is held answers the first with nothing.
  Fetched first;
  Fetched second;
  channels.fetch("main", "c1", kOrigin, first.responder());
  channels.fetch("main", "c1", kOrigin, second.responder());
  // The replaced fetch ends with an empty array, not an error, so each accepted fetch gets an
  // answer.
  EXPECT_EQ(first.last, Json::array());
  EXPECT_EQ(second.answers, 0);
  // The page goes: the held fetch is answered, the channel is unknown from then on.
  channels.forget("main");
  EXPECT_EQ(second.last, Json::array());
  // A push to a channel that is gone reports false.
  EXPECT_FALSE(channels.push("main", "c1", 4, 8));
  Fetched late;
  // The refusal comes back as the return value and the responder is not called, so a caller has to
  // check both ways out.
  EXPECT_EQ(channels.fetch("main", "c1", kOrigin, late.responder()), "unknown channel \"c1\"");
  EXPECT_EQ(late.answers, 0);
}

TEST(ChannelTable, AChannelBelongsToTheWebViewThatOpenedIt) {
  ChannelTable channels;
  channels.open("main", "c1", kOrigin);
  Fetched other;
  // The channel's name means nothing in another web view, even with the same origin.
  EXPECT_TRUE(channels.fetch("other", "c1", kOrigin, other.responder()).has_value());
  EXPECT_FALSE(channels.push("other", "c1", 1, 8));
}

// A frame of another origin in the same web view that learned a channel's name (the page hands
// it around, or a script of the page's own reads it) may not use it.
TEST(ChannelTable, AChannelBelongsToTheOriginThatOpenedIt) {
  ChannelTable channels;
  ASSERT_FALSE(channels.open("main", "c1", kOrigin).has_value());
  Fetched owner;
  // The owner's fetch is left waiting on purpose, so that the refused calls below have something
  // they could wrongly answer or replace.
  EXPECT_FALSE(channels.fetch("main", "c1", kOrigin, owner.responder()).has_value());
  EXPECT_EQ(owner.answers, 0);  // held

  Fetched foreign;
  EXPECT_EQ(channels.fetch("main", "c1", kForeign, foreign.responder()),
            "channel \"c1\" belongs to another origin");
  // Opening is checked against the owner as well; otherwise a second open could take the channel
  // over.
  EXPECT_EQ(channels.open("main", "c1", kForeign), "channel \"c1\" belongs to another origin");
  // The opaque origin of a sandboxed frame is no other frame's either.
  EXPECT_TRUE(channels.fetch("main", "c1", "null", foreign.responder()).has_value());
  // Both refused fetches used this responder, and neither called it.
  EXPECT_EQ(foreign.answers, 0);
  // The owner's held fetch was not answered or replaced, and still gets the next message.
  EXPECT_EQ(owner.answers, 0);
  EXPECT_TRUE(channels.push("main", "c1", 1, 8));
  EXPECT_EQ(owner.answers, 1);
  // The message went to the fetch that was waiting before the refused attempts.
  EXPECT_EQ(owner.last, Json::array({1}));
  EXPECT_EQ(foreign.answers, 0);
  EXPECT_FALSE(channels.open("main", "c1", kOrigin).has_value()) << "the owner opens it again";
}

// Takes the origin rule through the commands, where the origin comes with the call and not from
// its arguments.
TEST(ChannelGroup, AFrameOfAnotherOriginCanNeitherListenOnNorFetchAChannel) {
  PageState state;
  EventGroup events(state);
  ChannelGroup channel_group(state);
  // Both frames send the same arguments, so the origin is the only difference between the two
  // calls.
  const Json listen{{"event", "ev"}, {"handler", 1}, {"channel", "c1"}};
  ASSERT_TRUE(call(events, "listen", listen, "main", std::string(kOrigin)).has_value());
  const auto foreign_listen = call(events, "listen", listen, "main", std::string(kForeign));
  ASSERT_FALSE(foreign_listen.has_value());
  EXPECT_NE(foreign_listen.error().find("belongs to another origin"), std::string::npos)
      << foreign_listen.error();
  // A listener stored before the origin check would make this 2.
  EXPECT_EQ(state.events.count("main"), 1u);

  // No fetch is waiting, so the message is queued, and the refused fetch below has something to
  // miss.
  ASSERT_TRUE(call(events, "emit", Json{{"event", "ev"}, {"payload", "secret"}}).has_value());
  const auto foreign_fetch = call(channel_group, std::string(access::kChannelFetchCommand),
                                  Json{{"channel", "c1"}}, "main", std::string(kForeign));
  ASSERT_FALSE(foreign_fetch.has_value());
  EXPECT_NE(foreign_fetch.error().find("belongs to another origin"), std::string::npos)
      << foreign_fetch.error();
  // The event waits for its own frame.
  const auto own_fetch = call(channel_group, std::string(access::kChannelFetchCommand),
                              Json{{"channel", "c1"}}, "main", std::string(kOrigin));
  ASSERT_TRUE(own_fetch.has_value()) << own_fetch.error();
  // Exactly one message: the refused listen added no second copy and the refused fetch took none
  // away.
  ASSERT_EQ(own_fetch->size(), 1u);
  // Index 0 is the message, its "payload" the event's envelope, and the "payload" inside that the
  // emitted value.
  EXPECT_EQ((*own_fetch)[0]["payload"]["payload"], "secret");
}

// Follows one host through its life: open, call back, the page going, then closing. The order
// matters, since each later refusal has a different cause.
TEST(PagePluginHost, CallsBackOnlyThePageThatOpenedTheChannelAndStopsWhenClosed) {
  PageState state;
  std::vector<std::string> presented;
  // The lambda records into `presented` by reference, so the vector is declared before the host
  // and outlives it.
  PagePluginHost host(state.channels, [&](std::string webview, std::string token) {
    presented.push_back(webview + " " + token);
  });
  EXPECT_FALSE(host.open_channel("main", "c1", kOrigin).has_value());
  // The channel is already held by the first origin, so the host passes on the same refusal a page
  // would get.
  EXPECT_TRUE(host.open_channel("main", "c1", kForeign).has_value()) << "another origin's";
  EXPECT_FALSE(host.call_back("other", "c1", 3, Json{{"event", "click"}}));
  // No fetch is waiting, so true means the message was queued; the fetch below collects it.
  EXPECT_TRUE(host.call_back("main", "c1", 3, Json{{"event", "click"}}));
  Fetched fetched;
  state.channels.fetch("main", "c1", kOrigin, fetched.responder());
  // The shape the page's bridge hands to its callback.
  EXPECT_EQ(fetched.last, Json::parse(R"([{"callback":3,"payload":{"event":"click"}}])"));
  host.present_window("main", "t1");
  state.forget("main");  // the page went: its channel with it
  // The host is still open here: this fails because the channel went with the page.
  EXPECT_FALSE(host.call_back("main", "c1", 3, Json{{"event", "click"}}));
  host.close();
  // A closed host opens no channels, although the page state behind it is still there.
  EXPECT_TRUE(host.open_channel("main", "c2", kOrigin).has_value());
  EXPECT_FALSE(host.call_back("main", "c2", 1, Json(nullptr)));
  host.present_window("main", "t2");
  // The second request came after the close and was dropped, so one entry remains.
  EXPECT_EQ(presented, std::vector<std::string>{"main t1"});
}

TEST(ChannelTable, StaysBoundedWhenAPageNeverReads) {
  ChannelTable channels;
  channels.open("main", "unread", kOrigin);
  // Ten more than fit. Each push still reports true, because a full queue makes room by dropping
  // its oldest message and does not refuse the new one.
  for (int i = 0; i < static_cast<int>(ChannelTable::kMaxQueuedMessages) + 10; ++i) {
    EXPECT_TRUE(channels.push("main", "unread", i, 8));
  }
  EXPECT_EQ(channels.queued("main", "unread"), ChannelTable::kMaxQueuedMessages);
  Fetched late;
  channels.fetch("main", "unread", kOrigin, late.responder());
  // The oldest went first; the newest are kept in order.
  EXPECT_EQ(late.last->front(), 10);
  // Pushed values start at 0 and the first ten were dropped, so the queue runs from 10 to the
  // bound plus 9.
  EXPECT_EQ(late.last->back(), static_cast<int>(ChannelTable::kMaxQueuedMessages) + 9);

  // Starts at 1 because "unread" is already open, so the loop ends exactly at the bound.
  for (std::size_t i = 1; i < ChannelTable::kMaxChannelsPerWebView; ++i) {
    EXPECT_FALSE(channels.open("main", "c" + std::to_string(i), kOrigin).has_value());
  }
  EXPECT_EQ(channels.open("main", "one-too-many", kOrigin), "a page may open at most 256 channels");
  // Opening a known channel adds none, so it works even with no room for a new one.
  EXPECT_FALSE(channels.open("main", "unread", kOrigin).has_value())
      << "an open channel opens again";
  EXPECT_FALSE(channels.open("other", "c1", kOrigin).has_value())
      << "each web view has its own bound";
}

TEST(ChannelTable, UnreadBytesAreBoundedPerWebViewAcrossItsChannels) {
  ChannelTable channels;
  // Sizes are given as quarters of the bound, so the queue can be filled exactly without building
  // large messages.
  const std::size_t quarter = ChannelTable::kMaxQueuedBytesPerWebView / 4;
  for (const char* name : {"a", "b", "c"}) channels.open("main", name, kOrigin);
  channels.open("other", "a", kOrigin);
  // Two channels fill three quarters; the third takes the last quarter.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(channels.push("main", "a", i, quarter));
  EXPECT_TRUE(channels.push("main", "b", 2, quarter));
  EXPECT_TRUE(channels.push("main", "c", 3, quarter));
  // Reaching the bound exactly is allowed; nothing was dropped to get here.
  EXPECT_EQ(channels.queued_bytes("main"), 4 * quarter);
  // Full: "c" makes room from its own oldest message, "b" cannot take "a"'s and drops its own.
  EXPECT_TRUE(channels.push("main", "c", 4, quarter));
  // Message 3 made way for message 4, so the count stays at one.
  EXPECT_EQ(channels.queued("main", "c"), 1u);
  // Dropping its own message frees one quarter, but this one needs two and "a" and "c" hold the
  // other three. It is dropped as well, and the push still reports true.
  EXPECT_TRUE(channels.push("main", "b", 5, quarter + quarter));
  EXPECT_EQ(channels.queued("main", "b"), 0u);
  // Room is made only from the channel pushed to, so a busy channel cannot push out another's
  // messages.
  EXPECT_EQ(channels.queued("main", "a"), 2u);
  EXPECT_LE(channels.queued_bytes("main"), ChannelTable::kMaxQueuedBytesPerWebView);
  // Another web view has a bound of its own; a fetch gives the bytes back.
  EXPECT_TRUE(channels.push("other", "a", 6, 4 * quarter));
  EXPECT_EQ(channels.queued("other", "a"), 1u);
  Fetched fetched;
  channels.fetch("main", "a", kOrigin, fetched.responder());
  EXPECT_EQ(*fetched.last, Json({0, 1}));
  // Three quarters were queued, two in "a" and one in "c"; fetching "a" gives back its two.
  EXPECT_EQ(channels.queued_bytes("main"), quarter);
  channels.forget("main");
  EXPECT_EQ(channels.queued_bytes("main"), 0u);
}

TEST(EventHub, BoundsListenersPerPageAndTheBytesOfOneEmit) {
  PageState state;
  state.channels.open("main", "cm", kOrigin);
  state.channels.open("other", "co", kOrigin);
  for (std::size_t i = 0; i < EventHub::kMaxListenersPerWebView; ++i) {
    // The same event, channel and handler each time: equal listeners are not merged, and each
    // counts towards the bound.
    ASSERT_TRUE(state.events.listen({"ev", {}, "main", "cm", 1}));
  }
  EXPECT_EQ(state.events.listen({"ev", {}, "main", "cm", 1}).error(),
            "a page may have at most 1024 listeners");
  ASSERT_TRUE(state.events.listen({"ev", {}, "other", "co", 2})) << "each page has its own bound";

  // 1025 listeners: a payload of 4 KiB reaches all, one of 16 KiB none.
  const Json small(std::string(4 * 1024, 'x'));
  // The bound is on payload size times listeners reached: 1025 x 4 KiB is about 4 MiB and passes,
  // 1025 x 16 KiB is about 16 MiB and exceeds the 8 MiB allowed.
  const Json large(std::string(16 * 1024, 'x'));
  EXPECT_EQ(state.events.emit({"ev", small, std::nullopt}).value(), 1025u);
  // Refused as a whole, before any listener is served, rather than delivered to as many as fit.
  const auto refused = state.events.emit({"ev", large, std::nullopt});
  ASSERT_FALSE(refused.has_value());
  EXPECT_TRUE(refused.error().ends_with("listeners exceed the bound of 8388608 bytes per emit"))
      << refused.error();
  // The same large payload passes when the target leaves one listener, so the listeners reached
  // are what count, not all that exist.
  EXPECT_EQ(
      state.events.emit({"ev", large, EventTarget{EventTarget::Kind::kWebview, "other"}}).value(),
      1u);
  EXPECT_LE(state.channels.queued_bytes("main"), ChannelTable::kMaxQueuedBytesPerWebView);
}

// One emit and the listeners it should reach, given by name; the test turns the names into handler
// numbers to compare.
struct RouteCase {
  const char* name;
  // No value is an emit without a target. The table also has an empty `EventTarget`, which must
  // reach the same listeners.
  std::optional<EventTarget> to;
  std::vector<const char*> reached;  // listener names
};

// A listener is reached through the label of its own page or through the label it asked for. So
// "other-wants-main" gets events sent to either, while "main-any" gets those sent to "main" but
// not those sent to "other".
TEST(EventHub, RoutesByEventAndTarget) {
  PageState state;
  struct Named {
    const char* name;
    Listener listener;
  };
  using K = EventTarget::Kind;
  // The last number is the handler. Each is different, so the numbers found in the channels tell
  // which listeners were reached.
  const std::vector<Named> listeners = {
      {"main-any", {"ev", {}, "main", "cm", 1}},
      {"other-any", {"ev", {}, "other", "co", 2}},
      {"other-wants-main", {"ev", {K::kWindow, "main"}, "other", "co", 3}},
      {"main-other-event", {"other-ev", {}, "main", "cm", 4}},
  };
  state.channels.open("main", "cm", kOrigin);
  state.channels.open("other", "co", kOrigin);
  for (const auto& named : listeners) ASSERT_TRUE(state.events.listen(named.listener));

  const RouteCase cases[] = {
      {"emit", std::nullopt, {"main-any", "other-any", "other-wants-main"}},
      {"to main", EventTarget{K::kWindow, "main"}, {"main-any", "other-wants-main"}},
      {"to other", EventTarget{K::kWebview, "other"}, {"other-any", "other-wants-main"}},
      {"to a label nobody has", EventTarget{K::kAnyLabel, "nobody"}, {}},
      {"to any", EventTarget{}, {"main-any", "other-any", "other-wants-main"}},
  };
  // The cases share one state, so each has to empty the channels it filled, or its messages would
  // show up in the next case.
  for (const auto& c : cases) {
    const std::size_t reached = state.events.emit({"ev", Json{{"n", 1}}, c.to}).value();
    EXPECT_EQ(reached, c.reached.size()) << c.name;
    std::vector<std::int64_t> handlers;
    for (const auto& [view, channel] : {std::pair{"main", "cm"}, std::pair{"other", "co"}}) {
      // The responder points at `fetched`, which ends with this pass of the loop, so no fetch may
      // be left waiting.
      if (state.channels.queued(view, channel) == 0) continue;  // a fetch would be held
      Fetched fetched;
      state.channels.fetch(view, channel, kOrigin, fetched.responder());
      for (const Json& message : *fetched.last) handlers.push_back(message["callback"]);
    }
    std::vector<std::int64_t> expected;
    for (const char* name : c.reached) {
      for (const auto& named : listeners) {
        // One side is made a string so that the text is compared; two `const char*` would compare
        // addresses.
        if (named.name == std::string(name)) expected.push_back(named.listener.handler);
      }
    }
    // Handlers are gathered channel by channel and the expected ones in table order. Sorting both
    // leaves only the question of who was reached.
    std::ranges::sort(handlers);
    std::ranges::sort(expected);
    EXPECT_EQ(handlers, expected) << c.name;
  }
}

// Taking a listener off needs the page, the event and the id to agree. The two failed attempts
// leave it in place, so it is the page's going that removes it.
TEST(EventHub, APageThatGoesTakesItsListenersAlong) {
  PageState state;
  state.channels.open("main", "cm", kOrigin);
  const ListenerId id = state.events.listen({"ev", {}, "main", "cm", 7}).value();
  EXPECT_FALSE(state.events.unlisten("other", "ev", id));  // not the other page's
  EXPECT_FALSE(state.events.unlisten("main", "ev2", id));  // not that event's
  state.forget("main");
  EXPECT_EQ(state.events.count("main"), 0u);
  // An emit that nobody hears succeeds with a count of 0.
  EXPECT_EQ(state.events.emit({"ev", nullptr, std::nullopt}).value(), 0u);
}

// Covers the forms a target may take in JSON: null, a bare label, or an object with a kind and a
// label.
TEST(EventTarget, ReadsLabelsAndKinds) {
  using K = EventTarget::Kind;
  EXPECT_EQ(read_event_target(nullptr), EventTarget{});
  // A bare string gives a label but no kind, so it becomes `kAnyLabel` and not a window or web
  // view.
  EXPECT_EQ(read_event_target("main"), (EventTarget{K::kAnyLabel, "main"}));
  EXPECT_EQ(read_event_target(Json{{"kind", "Window"}, {"label", "main"}}),
            (EventTarget{K::kWindow, "main"}));
  // "Any" is complete without a label, while "Window" just below is refused for lacking one.
  EXPECT_EQ(read_event_target(Json{{"kind", "Any"}}), EventTarget{});
  EXPECT_FALSE(read_event_target(Json{{"kind", "Window"}}).has_value());
  // An unknown kind is an error even with a label; it does not fall back to any target.
  EXPECT_FALSE(read_event_target(Json{{"kind", "Tray"}, {"label", "x"}}).has_value());
  EXPECT_FALSE(read_event_target(5).has_value());
}

// One listener's whole life through two groups that share the state, followed by the refusals.
TEST(EventGroup, ListenEmitFetchAndUnlisten) {
  PageState state;
  EventGroup events(state);
  ChannelGroup channel(state);
  // Also opens channel "c", which the fetch below relies on.
  const auto id = call(events, "listen", {{"event", "ping"}, {"handler", 5}, {"channel", "c"}});
  ASSERT_TRUE(id.has_value()) << id.error();
  EXPECT_EQ(call(events, "emit", {{"event", "ping"}, {"payload", {{"n", 1}}}}), Json(nullptr));
  // The message is already queued, so the answer is there when `call` returns.
  const auto fetched = call(channel, "fetch", {{"channel", "c"}});
  ASSERT_TRUE(fetched.has_value());
  EXPECT_EQ(*fetched, Json::parse(R"([{"callback": 5, "payload":
      {"event": "ping", "id": )" + id->dump() +
                                  R"(, "payload": {"n": 1}}}])"));
  EXPECT_EQ(call(events, "unlisten", {{"event", "ping"}, {"eventId", *id}}), Json(nullptr));
  // The listener went with the call before, so the same arguments now miss, and the message gives
  // both the id and the event.
  EXPECT_EQ(call(events, "unlisten", {{"event", "ping"}, {"eventId", *id}}).error(),
            "Command plugin:event|unlisten: no listener " + id->dump() +
                " of event \"ping\" in this page");
  EXPECT_EQ(call(channel, "fetch", {{"channel", "nope"}}).error(),
            "Command plugin:__channel__|fetch: unknown channel \"nope\"");
  EXPECT_EQ(call(events, "emit", {{"event", "bad name"}}).error(),
            "Command plugin:event|emit: argument \"event\" must be a non-empty name of letters, "
            "digits, \"-\", \"/\", \":\" and \"_\"");
  EXPECT_EQ(call(events, "emit_to", {{"event", "ping"}}).error(),
            "Command plugin:event|emit_to: argument \"target\" is missing");
}

// The page's rids and another page's come from the same table, so the web view is what decides
// which of them may be closed.
TEST(ResourcesGroup, ClosesOnlyThePagesOwn) {
  PageState state;
  ResourcesGroup resources(state);
  const ResourceId mine = state.resources.add("main", std::make_shared<Thing>());
  const ResourceId theirs = state.resources.add("other", std::make_shared<Thing>());
  EXPECT_FALSE(call(resources, "close", {{"rid", theirs}}).has_value());
  // Looked up under its owner to show that the refused close did not remove it.
  EXPECT_TRUE(state.resources.get("other", theirs).has_value());
  EXPECT_EQ(call(resources, "close", {{"rid", mine}}), Json(nullptr));
  EXPECT_FALSE(call(resources, "close", {{"rid", mine}}).has_value());
  // The type is checked before any look-up, so the text "1" gets an argument error and not a miss.
  EXPECT_EQ(call(resources, "close", {{"rid", "1"}}).error(),
            "Command plugin:resources|close: argument \"rid\" must be a whole number from 0 to "
            "4294967295");
}

}  // namespace
}  // namespace velmo::shell
