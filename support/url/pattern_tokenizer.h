// Splits a URL Pattern string into tokens: names, regular-expression groups,
// braces, modifiers, escaped and plain characters.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::url::detail {

enum class TokenType {
  kOpen,    // "{"
  kClose,   // "}"
  kRegexp,  // "(...)", value without the parentheses
  kName,    // ":name", value without the colon
  kChar,
  kEscapedChar,    // "\x", value without the backslash
  kOtherModifier,  // "?" or "+"
  kAsterisk,       // "*"
  kEnd,
  kInvalidChar,  // only under the lenient policy
};

struct Token {
  TokenType type;
  std::size_t index;  // code point index in the input
  std::string value;  // UTF-8
};

enum class TokenizePolicy { kStrict, kLenient };

// Under the strict policy a malformed name, group or escape is an error; under the lenient
// policy it becomes an invalid-char token (the constructor-string parser reads on).
std::expected<std::vector<Token>, std::string> tokenize(std::u32string_view input,
                                                        TokenizePolicy policy);

bool is_valid_name_code_point(char32_t c, bool first);

}  // namespace velmo::url::detail
