/*
 * Runs the same input through two text cleaners and compares each result. without_nul replaces NUL
 * and leaves other control characters alone, while xml_characters_only also replaces the
 * characters XML 1.0 forbids. Both turn bytes that are not valid UTF-8 into U+FFFD.
 */
#include "notify/notification_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo::notify {
namespace {

using namespace std::string_literals;

// The three UTF-8 bytes of U+FFFD, the replacement character.
const std::string kFffd = "\xEF\xBF\xBD";

struct TextCase {
  const char* name;
  std::string text;
  std::string for_freedesktop;  // without_nul
  std::string for_xml;          // xml_characters_only
};

TEST(NotificationText, ReplacesWhatEachDestinationCannotCarry) {
  // Invalid UTF-8 is replaced byte by byte, not once per sequence: the cut-off E2 9C gives two
  // U+FFFD, and F4 90 80 80 gives four. Inputs with a NUL need the s suffix, since a plain literal
  // would end at "before".
  const TextCase cases[] = {
      {"plain text stays", "Standup in 5", "Standup in 5", "Standup in 5"},
      {"tab, line feed and carriage return stay", "a\tb\nc\rd", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"a NUL in the middle", "before\0after"s, "before" + kFffd + "after",
       "before" + kFffd + "after"},
      {"NUL at both ends", "\0x\0"s, kFffd + "x" + kFffd, kFffd + "x" + kFffd},
      {"other C0 controls", "\x01\x08\x0B\x0C\x0E\x1F", "\x01\x08\x0B\x0C\x0E\x1F",
       kFffd + kFffd + kFffd + kFffd + kFffd + kFffd},
      {"DEL and C1 controls are XML characters", "\x7F\xC2\x80\xC2\x9F", "\x7F\xC2\x80\xC2\x9F",
       "\x7F\xC2\x80\xC2\x9F"},
      {"U+FFFE and U+FFFF", "\xEF\xBF\xBE|\xEF\xBF\xBF", "\xEF\xBF\xBE|\xEF\xBF\xBF",
       kFffd + "|" + kFffd},
      {"U+FFFD itself and the last plane stay", "\xEF\xBF\xBD\xF4\x8F\xBF\xBF",
       "\xEF\xBF\xBD\xF4\x8F\xBF\xBF", "\xEF\xBF\xBD\xF4\x8F\xBF\xBF"},
      {"non-ASCII text stays", "caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x91\x8B",
       "caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x91\x8B", "caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x91\x8B"},
      {"a lone continuation byte", "a\x80z", "a" + kFffd + "z", "a" + kFffd + "z"},
      {"a cut-off sequence at the end", "a\xE2\x9C", "a" + kFffd + kFffd, "a" + kFffd + kFffd},
      {"an overlong NUL", "\xC0\x80", kFffd + kFffd, kFffd + kFffd},
      {"an encoded surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd, kFffd + kFffd + kFffd},
      {"past U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd,
       kFffd + kFffd + kFffd + kFffd},
      {"empty", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(without_nul(c.text), c.for_freedesktop);
    // For the row of six C0 controls this gives six U+FFFD, where without_nul returns the input
    // unchanged.
    EXPECT_EQ(xml_characters_only(c.text), c.for_xml);
  }
}

}  // namespace
}  // namespace velmo::notify
