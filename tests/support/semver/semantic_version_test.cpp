/*
 * Checks how SemanticVersion parses, formats and orders version texts. One table of valid texts is
 * parsed, compared part by part and formatted back; a table of invalid ones must be refused with a
 * fitting reason. The precedence tests parse through must_parse and compare the results with
 * compare_precedence, which leaves build metadata out while equality counts it.
 */
#include "support/semver/semantic_version.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <ostream>

namespace velmo::support {
namespace {

using Ids = std::vector<std::string>;

// The text serves three times: as the input, as the expected output of to_string() and, with its
// punctuation replaced, as the name of the test.
struct ValidCase {
  const char* text;
  std::uint64_t major, minor, patch;
  Ids pre_release, build;
};

// gtest prints a case by its name, not as the bytes of the struct.
void PrintTo(const ValidCase& c, std::ostream* out) { *out << c.text; }

class ValidVersion : public testing::TestWithParam<ValidCase> {};

TEST_P(ValidVersion, ParsesItsPartsAndFormatsBackUnchanged) {
  const ValidCase& c = GetParam();
  auto version = SemanticVersion::parse(c.text);
  // A fatal check, since the lines below dereference the version; the error text is read only when
  // parsing failed.
  ASSERT_TRUE(version.has_value()) << version.error();
  EXPECT_EQ(version->major, c.major);
  EXPECT_EQ(version->minor, c.minor);
  EXPECT_EQ(version->patch, c.patch);
  EXPECT_EQ(version->pre_release, c.pre_release);
  EXPECT_EQ(version->build, c.build);
  EXPECT_EQ(version->to_string(), c.text);
}

// The last entry holds 2^64 - 1, the largest 64-bit value, in major and patch. One more in major
// is the refused MajorOverflow case further down, so the two pin the limit from both sides.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ValidVersion,
    testing::Values(
        ValidCase{"1.0.0", 1, 0, 0, {}, {}}, ValidCase{"0.0.0", 0, 0, 0, {}, {}},
        ValidCase{"10.20.30", 10, 20, 30, {}, {}}, ValidCase{"1.0.0-alpha", 1, 0, 0, {"alpha"}, {}},
        ValidCase{"1.0.0-alpha.1", 1, 0, 0, {"alpha", "1"}, {}},
        ValidCase{"1.0.0-0.3.7", 1, 0, 0, {"0", "3", "7"}, {}},
        ValidCase{"1.0.0-x.7.z.92", 1, 0, 0, {"x", "7", "z", "92"}, {}},
        ValidCase{"1.0.0-x-y-z.--", 1, 0, 0, {"x-y-z", "--"}, {}},
        // An alphanumeric identifier may start with zeros; only numeric ones may not.
        ValidCase{"1.0.0-0alpha.00a", 1, 0, 0, {"0alpha", "00a"}, {}},
        ValidCase{"1.0.0+20130313144700", 1, 0, 0, {}, {"20130313144700"}},
        // Build identifiers may have leading zeros.
        ValidCase{"1.0.0+001.exp-sha.5114f85", 1, 0, 0, {}, {"001", "exp-sha", "5114f85"}},
        ValidCase{"1.0.0-beta+exp.sha.5114f85", 1, 0, 0, {"beta"}, {"exp", "sha", "5114f85"}},
        ValidCase{"1.0.0-rc.1+build.1-x", 1, 0, 0, {"rc", "1"}, {"build", "1-x"}},
        ValidCase{"18446744073709551615.0.18446744073709551615",
                  std::numeric_limits<std::uint64_t>::max(),
                  0,
                  std::numeric_limits<std::uint64_t>::max(),
                  {},
                  {}}),
    // The version itself names the case, with "_" for what a test name may not hold.
    [](const testing::TestParamInfo<ValidCase>& info) {
      std::string name = info.param.text;
      for (char& c : name) {
        // For example, "1.0.0-alpha.1" becomes "1_0_0_alpha_1". Test names must be unique within
        // the suite, so two texts that differ only in punctuation, such as "1.0.0-a" and
        // "1.0.0+a", cannot both be listed. The cast is needed because std::isalnum is undefined
        // for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// The name is a field of its own because the text cannot always supply one: the empty text would
// give an empty test name, which gtest does not accept.
struct InvalidCase {
  const char* name;
  const char* text;
  const char* reason;  // part of the error text
};

// gtest prints a case by its name, not as the bytes of the struct.
void PrintTo(const InvalidCase& c, std::ostream* out) { *out << c.name; }

class InvalidVersion : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidVersion, IsRefusedWithAReason) {
  const InvalidCase& c = GetParam();
  auto version = SemanticVersion::parse(c.text);
  ASSERT_FALSE(version.has_value()) << "parsed " << version->to_string();
  // Only a part of the message is compared, so its wording may change around the reason.
  EXPECT_NE(version.error().find(c.reason), std::string::npos) << version.error();
  // The message must also quote the whole refused text, so a user can see which version was meant;
  // for the empty text that is a bare pair of quotes.
  EXPECT_NE(version.error().find(std::string("\"") + c.text + "\""), std::string::npos)
      << version.error();
}

// Some reasons follow from where the parser is when it meets the fault. In "1.2.3+a+b" the first
// plus opens the build part, so the second is a character that a build identifier may not hold.
// "1.2.3-" opens a pre-release with nothing in it, hence an empty identifier.
INSTANTIATE_TEST_SUITE_P(
    Grammar, InvalidVersion,
    testing::Values(
        InvalidCase{"Empty", "", "empty"}, InvalidCase{"TwoNumbers", "1.2", "major.minor.patch"},
        InvalidCase{"FourNumbers", "1.2.3.4", "more than three"},
        InvalidCase{"MissingMinor", "1..3", "minor version is missing"},
        InvalidCase{"MissingPatch", "1.2.", "patch version is missing"},
        InvalidCase{"LeadingV", "v1.2.3", "not a number"},
        InvalidCase{"Whitespace", " 1.2.3", "not a number"},
        InvalidCase{"LetterInPatch", "1.2.x", "not a number"},
        InvalidCase{"LeadingZeroMajor", "01.2.3", "leading zero"},
        InvalidCase{"LeadingZeroMinor", "1.02.3", "leading zero"},
        InvalidCase{"LeadingZeroPatch", "1.2.03", "leading zero"},
        InvalidCase{"MajorOverflow", "18446744073709551616.0.0", "too large for 64 bits"},
        InvalidCase{"PatchOverflow", "0.0.99999999999999999999", "too large for 64 bits"},
        InvalidCase{"EmptyPreRelease", "1.2.3-", "empty identifier"},
        InvalidCase{"EmptyPreReleaseIdentifier", "1.2.3-alpha..1", "empty identifier"},
        InvalidCase{"PreReleaseNumericLeadingZero", "1.2.3-alpha.01", "leading zero"},
        InvalidCase{"PreReleaseBadCharacter", "1.2.3-alpha_1", "may hold only"},
        InvalidCase{"EmptyBuild", "1.2.3+", "empty identifier"},
        InvalidCase{"EmptyBuildIdentifier", "1.2.3+a.", "empty identifier"},
        InvalidCase{"SecondPlus", "1.2.3+a+b", "may hold only"},
        InvalidCase{"NonAsciiBuild", "1.2.3+\xc3\xa9", "may hold only"}),
    [](const testing::TestParamInfo<InvalidCase>& info) { return info.param.name; });

// A text that does not parse fails the test but does not stop it: the comparison goes on with a
// default version. ASSERT_TRUE cannot be used here, as it returns without a value.
SemanticVersion must_parse(const char* text) {
  auto version = SemanticVersion::parse(text);
  EXPECT_TRUE(version.has_value()) << text;
  return version.value_or(SemanticVersion{});
}

TEST(SemanticVersionPrecedence, FollowsTheStandardsOrderedExample) {
  // Each entry has lower precedence than the next.
  const char* ordered[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
                           "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
                           "1.0.0-rc.1",  "1.0.0",         "1.0.1",
                           "1.1.0",       "2.0.0",         "10.0.0"};
  // Compares every pair and not just neighbours, in both directions, so an order that is not
  // transitive fails too. The list covers "beta.2" below "beta.11" (numbers, not text), "alpha.1"
  // below "alpha.beta" (numeric below alphanumeric) and a release above its own pre-releases.
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    for (std::size_t j = i + 1; j < std::size(ordered); ++j) {
      EXPECT_EQ(compare_precedence(must_parse(ordered[i]), must_parse(ordered[j])),
                std::strong_ordering::less)
          << ordered[i] << " < " << ordered[j];
      EXPECT_EQ(compare_precedence(must_parse(ordered[j]), must_parse(ordered[i])),
                std::strong_ordering::greater)
          << ordered[j] << " > " << ordered[i];
    }
  }
}

TEST(SemanticVersionPrecedence, IgnoresBuildMetadataButEqualityDoesNot) {
  const auto a = must_parse("1.0.0-rc.1+build.1");
  const auto b = must_parse("1.0.0-rc.1+build.2");
  EXPECT_EQ(compare_precedence(a, b), std::strong_ordering::equal);
  // Equal precedence therefore does not mean equal versions: code that needs the same build must
  // use the equality operator.
  EXPECT_NE(a, b);
  EXPECT_EQ(a, must_parse("1.0.0-rc.1+build.1"));
}

TEST(SemanticVersionPrecedence, ComparesNumericIdentifiersBeyond64BitsAsNumbers) {
  // Both numbers exceed 2^64 - 1, about 1.8e19. Compared as text, the 20-digit one would come last
  // because 9 sorts after 1; as numbers, the 21-digit one is greater.
  EXPECT_EQ(compare_precedence(must_parse("1.0.0-99999999999999999999"),
                               must_parse("1.0.0-100000000000000000000")),
            std::strong_ordering::less);
  // A numeric identifier ranks below an alphanumeric one whatever its size, so one too long for 64
  // bits must not be treated as text.
  EXPECT_EQ(compare_precedence(must_parse("1.0.0-99999999999999999999"), must_parse("1.0.0-a")),
            std::strong_ordering::less);
}

}  // namespace
}  // namespace velmo::support
