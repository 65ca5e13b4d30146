/*
 * Compiles glob patterns and matches them against whole labels, driven by a table of pattern, text
 * and expected answer. Malformed patterns must fail at compile time, so matching only ever starts
 * from a compiled Glob.
 */
#include "support/glob/glob.h"

#include <gtest/gtest.h>

namespace velmo::support {
namespace {

// One row of the table. The views point at string literals, which live as long as the program.
struct MatchCase {
  const char* meaning;
  std::string_view pattern;
  std::string_view text;
  bool matches;
};

// A star may have to give up its first choice. For "*ab" on "aab" it first takes nothing, then "b"
// fails against the second "a"; taking one "a" leaves "ab", which matches. The last row has many
// stars and no "b" in the text, so trying every way to split the text among them would take far
// too long.
const MatchCase kMatchCases[] = {
    {"literal equals", "main", "main", true},
    {"literal is whole-label, not prefix", "main", "main2", false},
    {"literal is whole-label, not suffix", "main", "xmain", false},
    {"case-sensitive", "main", "Main", false},
    {"empty pattern matches only empty", "", "", true},
    {"empty pattern refuses text", "", "a", false},
    {"star matches empty", "*", "", true},
    {"star matches anything", "*", "any/label with spaces", true},
    {"star crosses slash", "a*c", "a/b/c", true},
    {"slash is literal", "a/b", "a/b", true},
    {"slash not a separator", "a?b", "a/b", true},
    {"star in the middle", "side-*-panel", "side-left-panel", true},
    {"star needs the suffix", "side-*-panel", "side-left-pane", false},
    {"several stars", "*a*b*", "xxaxxbxx", true},
    {"several stars in order", "*b*a", "ab", false},
    {"star backtracks to last occurrence", "*ab", "aab", true},
    {"question mark takes one byte", "w?n", "win", true},
    {"question mark needs a byte", "w?n", "wn", false},
    {"class member", "w[aeiou]n", "win", true},
    {"class non-member", "w[aeiou]n", "wxn", false},
    {"range", "tab-[0-9]", "tab-7", true},
    {"range outside", "tab-[0-9]", "tab-x", false},
    {"negated with !", "[!a]", "b", true},
    {"negated with ! refuses member", "[!a]", "a", false},
    {"negated with ^", "[^0-9]x", "ax", true},
    {"leading ] is literal", "[]]", "]", true},
    {"leading - is literal", "[-a]", "-", true},
    {"trailing - is literal", "[a-]", "-", true},
    {"star and question together", "?*?", "ab", true},
    {"star and question need two bytes", "?*?", "a", false},
    {"pathological stars still answer", "a*a*a*a*a*a*a*a*b",
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
};

TEST(GlobTest, MatchesWholeLabels) {
  for (const MatchCase& c : kMatchCases) {
    const auto glob = Glob::compile(c.pattern);
    ASSERT_TRUE(glob) << c.meaning << ": " << glob.error();
    EXPECT_EQ(glob->matches(c.text), c.matches) << c.meaning;
    // The compiled glob still returns the pattern exactly as it was written.
    EXPECT_EQ(glob->source(), c.pattern);
  }
}

TEST(GlobTest, RefusesMalformedPatterns) {
  // A "]" directly after "[" or "[!" is a member of the class, not its end, so "[]" and "[!]" are
  // never closed. "[z-a]" is a range that runs backwards.
  for (std::string_view pattern : {"[", "ab[c", "[!]", "[]", "[z-a]"}) {
    EXPECT_FALSE(Glob::compile(pattern)) << pattern;
  }
}

}  // namespace
}  // namespace velmo::support
