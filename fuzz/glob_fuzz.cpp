// Glob patterns (first line) against a text (the rest): the matcher against a plain dynamic-
// programming match over the pattern text as the header describes it, and a literal pattern
// built from the text, which must match it and the text only.
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "support/glob/glob.h"

namespace {

using velmo::fuzz::require;
using velmo::support::Glob;

struct Token {
  bool star = false;
  std::bitset<256> accepts;
};

unsigned char byte(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

// The pattern as the header describes it; nothing when it is malformed.
std::optional<std::vector<Token>> tokens(std::string_view pattern) {
  std::vector<Token> out;
  for (std::size_t i = 0; i < pattern.size();) {
    Token token;
    if (pattern[i] == '*') {
      token.star = true;
      ++i;
    } else if (pattern[i] == '?') {
      token.accepts.set();
      ++i;
    } else if (pattern[i] == '[') {
      std::size_t j = i + 1;
      const bool negated = j < pattern.size() && (pattern[j] == '!' || pattern[j] == '^');
      if (negated) ++j;
      const std::size_t members = j;
      // The class ends at the first "]" that is not its first member.
      std::size_t close = j;
      while (close < pattern.size() && (pattern[close] != ']' || close == members)) ++close;
      if (close >= pattern.size()) return std::nullopt;
      for (std::size_t k = members; k < close;) {
        // "a-z" is a range unless the "-" is the last member.
        if (k + 2 < close && pattern[k + 1] == '-') {
          if (byte(pattern, k + 2) < byte(pattern, k)) return std::nullopt;
          for (unsigned v = byte(pattern, k); v <= byte(pattern, k + 2); ++v) token.accepts.set(v);
          k += 3;
        } else {
          token.accepts.set(byte(pattern, k));
          ++k;
        }
      }
      if (negated) token.accepts.flip();
      i = close + 1;
    } else {
      token.accepts.set(byte(pattern, i));
      ++i;
    }
    out.push_back(token);
  }
  return out;
}

// Whether the tokens match the whole text: one row of the table per text position.
bool reference_match(const std::vector<Token>& pattern, std::string_view text) {
  std::vector<char> row(pattern.size() + 1, 0);  // row[p]: pattern[0..p) matches text[0..t)
  row[0] = 1;
  for (std::size_t p = 0; p < pattern.size() && pattern[p].star; ++p) row[p + 1] = 1;
  for (std::size_t t = 0; t < text.size(); ++t) {
    std::vector<char> next(pattern.size() + 1, 0);
    for (std::size_t p = 0; p < pattern.size(); ++p) {
      if (pattern[p].star) {
        next[p + 1] = next[p] || row[p + 1];
      } else {
        next[p + 1] = row[p] && pattern[p].accepts.test(byte(text, t));
      }
    }
    row.swap(next);
  }
  return row[pattern.size()];
}

// A pattern that matches exactly `text`: the special bytes each in a class of their own.
std::string literal_pattern(std::string_view text) {
  std::string pattern;
  for (const char c : text) {
    if (c == '*' || c == '?' || c == '[') {
      pattern += '[';
      pattern += c;
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = velmo::fuzz::as_text(data, size);
  const std::string_view pattern = velmo::fuzz::next_line(text);

  const auto glob = Glob::compile(pattern);
  const auto expected = tokens(pattern);
  require(glob.has_value() == expected.has_value(), "malformed exactly as described");
  if (glob) {
    require(glob->source() == pattern, "the source is the pattern");
    require(glob->matches(text) == reference_match(*expected, text), "matches as described");
  }

  const auto literal = Glob::compile(literal_pattern(text));
  require(literal.has_value(), "an escaped text is a pattern");
  require(literal->matches(text), "an escaped text matches itself");
  require(!literal->matches(std::string(text) + "x"), "and nothing longer");
  if (!text.empty()) require(!literal->matches(text.substr(1)), "and nothing shorter");
  const auto around = Glob::compile("*" + literal_pattern(pattern) + "*");
  require(around->matches(std::string(text) + std::string(pattern) + std::string(text)),
          "a starred text matches wherever it stands");
  return 0;
}
