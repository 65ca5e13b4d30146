// The channel, event and resources groups over the pages' state.
#include "shell/groups/page_groups.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "access/command_identifier.h"
#include "shell/groups/page_state.h"
#include "tests/shell/groups/group_call.h"
#include "tests/shell/groups/page_fixture.h"

namespace velmo::shell {
namespace {

// Runs the event, channel and resources groups over one page state, which is all that joins them.
// Listening ties an event to a channel, emitting queues a message there, and a fetch through the
// other group takes it out. A channel answers to the web view and origin that opened it, and a
// resource to its web view, so the tests try each from outside as well and check that a refusal
// changes nothing.
TEST(ChannelGroup, AFrameOfAnotherOriginCanNeitherListenOnNorFetchAChannel) {
  PageState state;
  EventGroup events(state);
  ChannelGroup channel_group(state);
  const Json listen{{"event", "ev"}, {"handler", 1}, {"channel", "c1"}};
  ASSERT_TRUE(call(events, "listen", listen, "main", std::string(kOrigin)).has_value());
  const auto foreign_listen = call(events, "listen", listen, "main", std::string(kForeign));
  ASSERT_FALSE(foreign_listen.has_value());
  EXPECT_NE(foreign_listen.error().find("belongs to another origin"), std::string::npos)
      << foreign_listen.error();
  // The one listener is the first frame's: the refused call left none behind.
  EXPECT_EQ(state.events.count("main"), 1u);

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
  // The refused fetch took nothing out of the queue.
  ASSERT_EQ(own_fetch->size(), 1u);
  // The outer payload is the event's envelope with its name and listener id; the inner one is what
  // was emitted.
  EXPECT_EQ((*own_fetch)[0]["payload"]["payload"], "secret");
}

TEST(EventGroup, ListenEmitFetchAndUnlisten) {
  PageState state;
  EventGroup events(state);
  ChannelGroup channel(state);
  // Nothing opened channel "c" beforehand; listening does so.
  const auto id = call(events, "listen", {{"event", "ping"}, {"handler", 5}, {"channel", "c"}});
  ASSERT_TRUE(id.has_value()) << id.error();
  EXPECT_EQ(call(events, "emit", {{"event", "ping"}, {"payload", {{"n", 1}}}}), Json(nullptr));
  // Comes after the emit on purpose, as a fetch with nothing queued would be held instead of
  // answered.
  const auto fetched = call(channel, "fetch", {{"channel", "c"}});
  ASSERT_TRUE(fetched.has_value());
  // "callback" is the handler number given to "listen", and "id" is the listener id it returned.
  EXPECT_EQ(*fetched, Json::parse(R"([{"callback": 5, "payload":
      {"event": "ping", "id": )" + id->dump() +
                                  R"(, "payload": {"n": 1}}}])"));
  EXPECT_EQ(call(events, "unlisten", {{"event", "ping"}, {"eventId", *id}}), Json(nullptr));
  // An id works once; taking off a listener that has gone is an error, not a silent success.
  EXPECT_EQ(call(events, "unlisten", {{"event", "ping"}, {"eventId", *id}}).error(),
            "Command plugin:event|unlisten: no listener " + id->dump() +
                " of event \"ping\" in this page");
  EXPECT_EQ(call(channel, "fetch", {{"channel", "nope"}}).error(),
            "Command plugin:__channel__|fetch: unknown channel \"nope\"");
  // The space is what breaks the name.
  EXPECT_EQ(call(events, "emit", {{"event", "bad name"}}).error(),
            "Command plugin:event|emit: argument \"event\" must be a non-empty name of letters, "
            "digits, \"-\", \"/\", \":\" and \"_\"");
  // Unlike "emit", this command insists on a target.
  EXPECT_EQ(call(events, "emit_to", {{"event", "ping"}}).error(),
            "Command plugin:event|emit_to: argument \"target\" is missing");
}

TEST(ResourcesGroup, ClosesOnlyThePagesOwn) {
  PageState state;
  ResourcesGroup resources(state);
  const ResourceId mine = state.resources.add("main", std::make_shared<Thing>());
  const ResourceId theirs = state.resources.add("other", std::make_shared<Thing>());
  // Both rids come from one table, so the number exists, but not for the page that asks.
  EXPECT_FALSE(call(resources, "close", {{"rid", theirs}}).has_value());
  // The refused close left the other page's resource in place.
  EXPECT_TRUE(state.resources.get("other", theirs).has_value());
  EXPECT_EQ(call(resources, "close", {{"rid", mine}}), Json(nullptr));
  EXPECT_FALSE(call(resources, "close", {{"rid", mine}}).has_value());
  // A number in a string is refused, not converted.
  EXPECT_EQ(call(resources, "close", {{"rid", "1"}}).error(),
            "Command plugin:resources|close: argument \"rid\" must be a whole number from 0 to "
            "4294967295");
}

}  // namespace
}  // namespace velmo::shell
