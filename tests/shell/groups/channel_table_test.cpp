// The channels that carry messages to a page: order, owners and bounds.
#include "shell/groups/channel_table.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/shell/groups/page_fixture.h"

namespace velmo::shell {
namespace {

TEST(ChannelTable, DeliversInOrderAndHoldsAnEmptyFetch) {
  ChannelTable channels;
  channels.open("main", "c1", kOrigin);
  EXPECT_TRUE(channels.push("main", "c1", 1, 8));
  EXPECT_TRUE(channels.push("main", "c1", 2, 8));
  Fetched now;
  EXPECT_FALSE(channels.fetch("main", "c1", kOrigin, now.responder()).has_value());
  EXPECT_EQ(now.answers, 1);
  EXPECT_EQ(now.last, Json::array({1, 2}));

  Fetched held;
  EXPECT_FALSE(channels.fetch("main", "c1", kOrigin, held.responder()).has_value());
  EXPECT_EQ(held.answers, 0);
  channels.push("main", "c1", 3, 8);
  EXPECT_EQ(held.answers, 1);
  EXPECT_EQ(held.last, Json::array({3}));
  EXPECT_EQ(channels.queued("main", "c1"), 0u);

  // A second fetch while one is held answers the first with nothing.
  Fetched first;
  Fetched second;
  channels.fetch("main", "c1", kOrigin, first.responder());
  channels.fetch("main", "c1", kOrigin, second.responder());
  EXPECT_EQ(first.last, Json::array());
  EXPECT_EQ(second.answers, 0);
  // The page goes: the held fetch is answered, the channel is unknown from then on.
  channels.forget("main");
  EXPECT_EQ(second.last, Json::array());
  EXPECT_FALSE(channels.push("main", "c1", 4, 8));
  Fetched late;
  EXPECT_EQ(channels.fetch("main", "c1", kOrigin, late.responder()), "unknown channel \"c1\"");
  EXPECT_EQ(late.answers, 0);
}

TEST(ChannelTable, AChannelBelongsToTheWebViewThatOpenedIt) {
  ChannelTable channels;
  channels.open("main", "c1", kOrigin);
  Fetched other;
  EXPECT_TRUE(channels.fetch("other", "c1", kOrigin, other.responder()).has_value());
  EXPECT_FALSE(channels.push("other", "c1", 1, 8));
}

// A frame of another origin in the same web view that learned a channel's name (the page hands
// it around, or a script of the page's own reads it) may not use it.
TEST(ChannelTable, AChannelBelongsToTheOriginThatOpenedIt) {
  ChannelTable channels;
  ASSERT_FALSE(channels.open("main", "c1", kOrigin).has_value());
  Fetched owner;
  EXPECT_FALSE(channels.fetch("main", "c1", kOrigin, owner.responder()).has_value());
  EXPECT_EQ(owner.answers, 0);  // held

  Fetched foreign;
  EXPECT_EQ(channels.fetch("main", "c1", kForeign, foreign.responder()),
            "channel \"c1\" belongs to another origin");
  EXPECT_EQ(channels.open("main", "c1", kForeign), "channel \"c1\" belongs to another origin");
  // The opaque origin of a sandboxed frame is no other frame's either.
  EXPECT_TRUE(channels.fetch("main", "c1", "null", foreign.responder()).has_value());
  EXPECT_EQ(foreign.answers, 0);
  // The owner's held fetch was not answered or replaced, and still gets the next message.
  EXPECT_EQ(owner.answers, 0);
  EXPECT_TRUE(channels.push("main", "c1", 1, 8));
  EXPECT_EQ(owner.answers, 1);
  EXPECT_EQ(owner.last, Json::array({1}));
  EXPECT_EQ(foreign.answers, 0);
  EXPECT_FALSE(channels.open("main", "c1", kOrigin).has_value()) << "the owner opens it again";
}

TEST(ChannelTable, StaysBoundedWhenAPageNeverReads) {
  ChannelTable channels;
  channels.open("main", "unread", kOrigin);
  for (int i = 0; i < static_cast<int>(ChannelTable::kMaxQueuedMessages) + 10; ++i) {
    EXPECT_TRUE(channels.push("main", "unread", i, 8));
  }
  EXPECT_EQ(channels.queued("main", "unread"), ChannelTable::kMaxQueuedMessages);
  Fetched late;
  channels.fetch("main", "unread", kOrigin, late.responder());
  // The oldest went first; the newest are kept in order.
  EXPECT_EQ(late.last->front(), 10);
  EXPECT_EQ(late.last->back(), static_cast<int>(ChannelTable::kMaxQueuedMessages) + 9);

  for (std::size_t i = 1; i < ChannelTable::kMaxChannelsPerWebView; ++i) {
    EXPECT_FALSE(channels.open("main", "c" + std::to_string(i), kOrigin).has_value());
  }
  EXPECT_EQ(channels.open("main", "one-too-many", kOrigin), "a page may open at most 256 channels");
  EXPECT_FALSE(channels.open("main", "unread", kOrigin).has_value())
      << "an open channel opens again";
  EXPECT_FALSE(channels.open("other", "c1", kOrigin).has_value())
      << "each web view has its own bound";
}

TEST(ChannelTable, UnreadBytesAreBoundedPerWebViewAcrossItsChannels) {
  ChannelTable channels;
  const std::size_t quarter = ChannelTable::kMaxQueuedBytesPerWebView / 4;
  for (const char* name : {"a", "b", "c"}) channels.open("main", name, kOrigin);
  channels.open("other", "a", kOrigin);
  // Two channels fill three quarters; the third takes the last quarter.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(channels.push("main", "a", i, quarter));
  EXPECT_TRUE(channels.push("main", "b", 2, quarter));
  EXPECT_TRUE(channels.push("main", "c", 3, quarter));
  EXPECT_EQ(channels.queued_bytes("main"), 4 * quarter);
  // Full: "c" makes room from its own oldest message, "b" cannot take "a"'s and drops its own.
  EXPECT_TRUE(channels.push("main", "c", 4, quarter));
  EXPECT_EQ(channels.queued("main", "c"), 1u);
  EXPECT_TRUE(channels.push("main", "b", 5, quarter + quarter));
  EXPECT_EQ(channels.queued("main", "b"), 0u);
  EXPECT_EQ(channels.queued("main", "a"), 2u);
  EXPECT_LE(channels.queued_bytes("main"), ChannelTable::kMaxQueuedBytesPerWebView);
  // Another web view has a bound of its own; a fetch gives the bytes back.
  EXPECT_TRUE(channels.push("other", "a", 6, 4 * quarter));
  EXPECT_EQ(channels.queued("other", "a"), 1u);
  Fetched fetched;
  channels.fetch("main", "a", kOrigin, fetched.responder());
  EXPECT_EQ(*fetched.last, Json({0, 1}));
  EXPECT_EQ(channels.queued_bytes("main"), quarter);
  channels.forget("main");
  EXPECT_EQ(channels.queued_bytes("main"), 0u);
}

}  // namespace
}  // namespace velmo::shell
