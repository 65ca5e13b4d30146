/*
 * Feeds byte streams to MessageFramer in pieces, as reads would deliver them, and checks which
 * NUL-ended messages come out, when a read is refused and whether unfinished bytes stay held. A
 * second test joins frame_message to the framer, so that what one writes the other reads back
 * unchanged.
 */
#include "shell/chromium/message_framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo::shell::chromium {
namespace {

using namespace std::string_literals;

struct Stream {
  const char* meaning;
  std::vector<std::string> reads;  // the pieces as read() hands them over
  std::vector<std::string> messages;
  bool refused;       // a read was refused (the message grew past the bound)
  bool partial_left;  // bytes of an unfinished message are held at the end
};

TEST(MessageFramer, JoinsAndSplitsTheStreamAtNuls) {
  // The bound counts a message's bytes without its NUL: "12345678" plus NUL is nine bytes and
  // passes, while "12345" then "6789" is refused at the second read, with no NUL seen yet.
  constexpr std::size_t kBound = 8;
  const Stream streams[] = {
      {"one message in one read", {"{\"a\":1}\0"s}, {"{\"a\":1}"}, false, false},
      {"a message split over three reads", {"{\"a", "\":", "1}\0"s}, {"{\"a\":1}"}, false, false},
      {"several messages in one read", {"a\0bb\0ccc\0"s}, {"a", "bb", "ccc"}, false, false},
      {"a read that ends one message and starts the next",
       {"ab", "c\0de"s, "f\0"s},
       {"abc", "def"},
       false,
       false},
      {"an empty message is a message", {"\0\0"s}, {"", ""}, false, false},
      {"exactly the bound", {"12345678\0"s}, {"12345678"}, false, false},
      {"the bound reached over several reads", {"1234", "5678", "\0"s}, {"12345678"}, false, false},
      {"one byte past the bound in one read", {"123456789\0"s}, {}, true, false},
      {"growing past the bound before its NUL arrives", {"12345", "6789"}, {}, true, false},
      {"messages before an oversized one in the same read are dropped with it",
       {"ok\0123456789"s},
       {},
       true,
       false},
      {"refused once, refused after", {"123456789", "\0ok\0"s}, {}, true, false},
      {"no NUL at the end of the stream", {"{\"a\":1}"}, {}, false, true},
      {"a whole message then an unfinished one", {"a\0b"s}, {"a"}, false, true},
  };
  for (const auto& stream : streams) {
    SCOPED_TRACE(stream.meaning);
    MessageFramer framer(kBound);
    std::vector<std::string> messages;
    bool refused = false;
    for (const auto& piece : stream.reads) {
      auto read = framer.feed(piece);
      if (!read) {
        refused = true;
        // Feeding goes on after a refusal to show that it lasts: were the framer to recover, the
        // piece "\0ok\0" would add "ok" to the messages.
        continue;
      }
      messages.insert(messages.end(), read->begin(), read->end());
    }
    EXPECT_EQ(messages, stream.messages);
    EXPECT_EQ(refused, stream.refused);
    // After a refusal nothing may stay held, so the refused rows expect false here just as the
    // cleanly ended ones do.
    EXPECT_EQ(framer.holds_partial(), stream.partial_left);
  }
}

TEST(MessageFramer, FramesWithOneNul) {
  // The s suffix keeps the NUL in the expected string; a plain literal would be cut off before it.
  EXPECT_EQ(frame_message("{}"), "{}\0"s);
  MessageFramer framer;
  // Two frames arrive as one read and must come out as two messages, in order.
  const auto read = framer.feed(frame_message("{\"id\":1}") + frame_message("{}"));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (std::vector<std::string>{"{\"id\":1}", "{}"}));
}

}  // namespace
}  // namespace velmo::shell::chromium
