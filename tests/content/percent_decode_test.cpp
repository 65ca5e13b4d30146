/*
 * Checks percent-decoding that never fails: escapes become bytes, malformed escapes stay as
 * written, and bytes that do not form valid UTF-8 become U+FFFD, which is EF BF BD in UTF-8.
 */
#include "content/percent_decode.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velmo::content {
namespace {

struct DecodeCase {
  const char* name;
  std::string_view input;
  // Spelled as raw bytes. A letter that is also a hex digit must not directly follow a \x escape,
  // which would take it in; hence the separate "b" literal in one case.
  std::string_view expected;
};

// gtest prints a case by its name, not as the bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class PercentDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecodeTest, Decodes) {
  EXPECT_EQ(percent_decode_lossy(GetParam().input), GetParam().expected);
}

// The number of replacements follows how far a sequence was valid. E2 82 is a correct start of a
// three-byte character, so cutting it short gives one U+FFFD. C0 can start nothing and ED cannot
// be followed by A0, so there each byte gets its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentDecodeTest,
    testing::Values(DecodeCase{"Plain", "/index.html", "/index.html"},
                    DecodeCase{"Escapes", "%2Findex%2ehtml", "/index.html"},
                    DecodeCase{"EscapedPercent", "100%25", "100%"},
                    DecodeCase{"Utf8Sequence", "caf%C3%A9", "caf\xC3\xA9"},
                    DecodeCase{"RawUtf8Kept", "\xE2\x80\xA6", "\xE2\x80\xA6"},
                    DecodeCase{"NotHexKeptAsIs", "%zz%4", "%zz%4"},
                    DecodeCase{"LoneTrailingPercent", "a%", "a%"},
                    DecodeCase{"InvalidByteReplaced", "a%FFb",
                               "a\xEF\xBF\xBD"
                               "b"},
                    DecodeCase{"TruncatedSequenceIsOneReplacement", "%E2%82x", "\xEF\xBF\xBDx"},
                    DecodeCase{"OverlongReplacedPerByte", "%C0%AF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                    DecodeCase{"SurrogateReplacedPerByte", "%ED%A0%80",
                               "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                    DecodeCase{"FourByteSequenceKept", "%F0%9F%98%80", "\xF0\x9F\x98\x80"},
                    DecodeCase{"AboveUnicodeRangeReplaced", "%F4%90%80%80",
                               "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                    DecodeCase{"SequenceCutByEnd", "%F0%9F%98", "\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmo::content
