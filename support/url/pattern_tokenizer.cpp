/*
 * Turns the code points of a pattern into tokens in one left-to-right pass. run() looks at the
 * first code point of each token, hands names and groups to read_name() and read_regexp(), and
 * closes the list with a kEnd token. index_ marks where the current token starts and next_index_
 * is the read cursor; add() moves index_ on, and run() sets the cursor from it again, so the
 * readers may overshoot. Token values are UTF-8 copies that do not refer to the input.
 */
#include "support/url/pattern_tokenizer.h"

#include <unicode/uchar.h>

#include "support/url/code_points.h"

namespace velmo::url::detail {

// "$" and "_" pass at any position because ID_Start holds neither. U+200C and U+200D pass only
// after the first code point.
bool is_valid_name_code_point(char32_t c, bool first) {
  if (c == '$' || c == '_') return true;
  const auto cp = static_cast<UChar32>(c);
  if (first) return u_hasBinaryProperty(cp, UCHAR_ID_START);
  return c == 0x200C || c == 0x200D || u_hasBinaryProperty(cp, UCHAR_ID_CONTINUE);
}

namespace {

class Tokenizer {
 public:
  Tokenizer(std::u32string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  std::expected<std::vector<Token>, std::string> run();

 private:
  void add(TokenType type, std::size_t next_position, std::size_t value_position,
           std::size_t value_length) {
    tokens_.push_back({type, index_, encode_utf8(input_.substr(value_position, value_length))});
    index_ = next_position;
  }
  void add(TokenType type, std::size_t next_position, std::size_t value_position) {
    add(type, next_position, value_position, next_position - value_position);
  }
  void add(TokenType type) { add(type, next_index_, index_); }
  // Strict: the error ends tokenizing. Lenient: the text becomes an invalid-char token.
  bool error(std::size_t next_position, std::size_t value_position, const char* why) {
    if (policy_ == TokenizePolicy::kStrict) {
      error_ = why;
      return false;
    }
    // index_ resumes at next_position, so in "(a" the "(" alone becomes the invalid token and "a"
    // is read again as a plain character.
    add(TokenType::kInvalidChar, next_position, value_position);
    return true;
  }
  char32_t get_next() { return input_[next_index_++]; }
  char32_t seek_and_get_next(std::size_t at) {
    next_index_ = at;
    return get_next();
  }
  bool read_name();
  bool read_regexp();

  std::u32string_view input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_index_ = 0;
  std::string error_;
};

// In ":id/" name_start is 1 and the loop stops at 3, so the value is "id" while the token's index
// stays on the colon.
bool Tokenizer::read_name() {
  const std::size_t name_start = next_index_;
  std::size_t name_position = name_start;
  while (name_position < input_.size()) {
    const char32_t c = seek_and_get_next(name_position);
    if (!is_valid_name_code_point(c, name_position == name_start)) break;
    name_position = next_index_;
  }
  if (name_position <= name_start)
    return error(name_start, index_, "\":\" is not followed by a name");
  add(TokenType::kName, name_position, name_start);
  return true;
}

// Tracks nesting in depth, counting the "(" that run() has read. "(a(?:b))" goes 1, 2, 1, 0,
// leaving position at 8 and a value of 8 - 1 - 1 = 6 code points, "a(?:b)".
bool Tokenizer::read_regexp() {
  std::size_t depth = 1;
  std::size_t position = next_index_;
  const std::size_t start = position;
  while (position < input_.size()) {
    char32_t c = seek_and_get_next(position);
    if (c > 0x7F)
      return error(start, index_, "regular expression group has a non-ASCII code point");
    if (position == start && c == '?')
      return error(start, index_, "regular expression group starts with \"?\"");
    if (c == '\\') {
      if (position == input_.size() - 1)
        return error(start, index_, "regular expression group ends in \"\\\"");
      c = get_next();
      if (c > 0x7F)
        return error(start, index_, "regular expression group has a non-ASCII code point");
      // The escaped code point is skipped, so "\)" does not close the group.
      position = next_index_;
      continue;
    }
    if (c == ')') {
      if (--depth == 0) {
        position = next_index_;
        break;
      }
    } else if (c == '(') {
      ++depth;
      if (position == input_.size() - 1)
        return error(start, index_, "regular expression group is not closed");
      // Peeks past the nested "(" for "?", then puts the cursor back so that the "?" goes through
      // the loop like other code points. The size check above keeps the peek inside the input.
      const std::size_t temporary = next_index_;
      if (get_next() != '?')
        return error(start, index_, "regular expression group has a nested capturing group");
      next_index_ = temporary;
    }
    position = next_index_;
  }
  if (depth != 0) return error(start, index_, "regular expression group is not closed");
  const std::size_t length = position - start - 1;
  if (length == 0) return error(start, index_, "regular expression group is empty");
  add(TokenType::kRegexp, position, start, length);
  return true;
}

std::expected<std::vector<Token>, std::string> Tokenizer::run() {
  while (index_ < input_.size()) {
    const char32_t c = seek_and_get_next(index_);
    bool ok = true;
    switch (c) {
      case '*':
        add(TokenType::kAsterisk);
        break;
      case '+':
      case '?':
        add(TokenType::kOtherModifier);
        break;
      case '\\': {
        // A final backslash has nothing to escape, and get_next() does no bounds check of its own.
        if (index_ == input_.size() - 1) {
          ok = error(next_index_, index_, "pattern ends in \"\\\"");
          break;
        }
        const std::size_t escaped_index = next_index_;
        get_next();
        add(TokenType::kEscapedChar, next_index_, escaped_index);
        break;
      }
      case '{':
        add(TokenType::kOpen);
        break;
      case '}':
        add(TokenType::kClose);
        break;
      case ':':
        ok = read_name();
        break;
      case '(':
        ok = read_regexp();
        break;
      default:
        add(TokenType::kChar);
    }
    if (!ok) return std::unexpected(error_);
  }
  // Empty input still yields this token, with an empty value.
  add(TokenType::kEnd, index_, index_);
  return std::move(tokens_);
}

}  // namespace

std::expected<std::vector<Token>, std::string> tokenize(std::u32string_view input,
                                                        TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

}  // namespace velmo::url::detail
