/*
 * Parses pattern text into a list of parts and writes such a list out again, either as a regular
 * expression or as a normalised pattern string. parse_pattern_string tokenizes the text and hands
 * the tokens to a PatternParser, which gathers literal text until a group or the end forces it out
 * as a part. Both generators walk the same list: generate_regexp gives each part that is not fixed
 * text one capture group and one name, in order, while generate_pattern_string adds braces and
 * escapes where the text would otherwise parse differently.
 */
#include "support/url/pattern_parser.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "support/url/code_points.h"
#include "support/url/pattern_tokenizer.h"

namespace velmo::url::detail {
namespace {

// Used in both directions: add_part recognises a group by this text, and generate_regexp puts it
// back. "*" and "(.*)" therefore end up as the same kind of part.
constexpr std::string_view kFullWildcardRegexp = ".*";

std::string_view modifier_string(Modifier modifier) {
  switch (modifier) {
    case Modifier::kOptional:
      return "?";
    case Modifier::kZeroOrMore:
      return "*";
    case Modifier::kOneOrMore:
      return "+";
    case Modifier::kNone:
      break;
  }
  return "";
}

// A parser for one use: run moves the parts out at its end. It keeps references to the options and
// the callback, so both must outlive it.
class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const ComponentOptions& options,
                const EncodingCallback& encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(encode),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  std::expected<std::vector<Part>, std::string> run();

 private:
  // Steps forward just when the type fits, so a failed try costs nothing and callers can test one
  // type after another. The pointers stay valid because tokens_ is not changed after construction.
  const Token* try_consume(TokenType type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }
  // An asterisk is the same token whether it is a modifier or a wildcard, and the order of the
  // tries decides. In "**" the first is taken as the wildcard and the second as its modifier.
  const Token* try_consume_modifier() {
    const Token* token = try_consume(TokenType::kOtherModifier);
    return token != nullptr ? token : try_consume(TokenType::kAsterisk);
  }
  const Token* try_consume_regexp_or_wildcard(const Token* name) {
    const Token* token = try_consume(TokenType::kRegexp);
    // After a name an asterisk is left alone, so that ":a*" is a repeated name and not a name
    // followed by a wildcard.
    if (name == nullptr && token == nullptr) token = try_consume(TokenType::kAsterisk);
    return token;
  }
  std::string consume_text() {
    std::string text;
    while (true) {
      const Token* token = try_consume(TokenType::kChar);
      if (token == nullptr) token = try_consume(TokenType::kEscapedChar);
      if (token == nullptr) return text;
      text += token->value;
    }
  }
  std::expected<void, std::string> flush_pending_fixed_value();
  std::expected<void, std::string> add_part(std::string prefix, const Token* name,
                                            const Token* regexp_or_wildcard, std::string suffix,
                                            const Token* modifier);

  std::vector<Token> tokens_;
  const ComponentOptions& options_;
  const EncodingCallback& encode_;
  std::string segment_wildcard_;
  std::vector<Part> parts_;
  // Literal text seen but not yet turned into a part. It must be flushed before another part is
  // added, or the parts would come out in the wrong order.
  std::string pending_fixed_value_;
  std::size_t index_ = 0;
  // Counts unnamed groups alone: in "/:id/(a)/(b)" the last two are named "0" and "1".
  int next_numeric_name_ = 0;
};

// The whole run is encoded at once and becomes a single part, which is also what lets
// PatternComponent::compile spot a pattern of plain text. An empty run adds no part.
std::expected<void, std::string> PatternParser::flush_pending_fixed_value() {
  if (pending_fixed_value_.empty()) return {};
  auto encoded = encode_(pending_fixed_value_);
  if (!encoded) return std::unexpected(encoded.error());
  pending_fixed_value_.clear();
  parts_.push_back({PartType::kFixedText, std::move(*encoded), Modifier::kNone, "", "", ""});
  return {};
}

std::expected<void, std::string> PatternParser::add_part(std::string prefix, const Token* name,
                                                         const Token* regexp_or_wildcard,
                                                         std::string suffix,
                                                         const Token* modifier_token) {
  Modifier modifier = Modifier::kNone;
  if (modifier_token != nullptr) {
    modifier = modifier_token->value == "?"   ? Modifier::kOptional
               : modifier_token->value == "*" ? Modifier::kZeroOrMore
                                              : Modifier::kOneOrMore;
  }
  if (name == nullptr && regexp_or_wildcard == nullptr && modifier == Modifier::kNone) {
    // Braces without a name, expression or modifier mean nothing, so their text joins the
    // surrounding run: "a{b}c" becomes one part, "abc". The suffix is empty here, as consume_text
    // has already taken all the text into the prefix.
    pending_fixed_value_ += prefix;
    return {};
  }
  if (auto ok = flush_pending_fixed_value(); !ok) return ok;
  if (name == nullptr && regexp_or_wildcard == nullptr) {
    // "{}?" repeats nothing and adds no part, whereas "{ab}?" becomes fixed text with a modifier.
    if (prefix.empty()) return {};
    auto encoded = encode_(prefix);
    if (!encoded) return std::unexpected(encoded.error());
    parts_.push_back({PartType::kFixedText, std::move(*encoded), modifier, "", "", ""});
    return {};
  }
  std::string regexp_value;
  if (regexp_or_wildcard == nullptr) {
    regexp_value = segment_wildcard_;
  } else if (regexp_or_wildcard->type == TokenType::kAsterisk) {
    regexp_value = kFullWildcardRegexp;
  } else {
    regexp_value = regexp_or_wildcard->value;
  }
  PartType type = PartType::kRegexp;
  // An expression spelled exactly like a wildcard is stored as that wildcard. With the delimiter
  // "/", "([^\/]+?)" becomes a segment wildcard, just as a bare ":id" does. The value is cleared
  // because the type alone is enough to rebuild it.
  if (regexp_value == segment_wildcard_) {
    type = PartType::kSegmentWildcard;
    regexp_value.clear();
  } else if (regexp_value == kFullWildcardRegexp) {
    type = PartType::kFullWildcard;
    regexp_value.clear();
  }
  std::string part_name;
  if (name != nullptr) {
    part_name = name->value;
  } else {
    part_name = std::to_string(next_numeric_name_++);
  }
  // Names key the groups in a match result, so two parts may not share one. Fixed text parts have
  // an empty name.
  if (std::any_of(parts_.begin(), parts_.end(), [&](const Part& p) { return p.name == part_name; }))
    return std::unexpected(concat("pattern uses the group name \"", part_name, "\" twice"));
  auto encoded_prefix = encode_(prefix);
  if (!encoded_prefix) return std::unexpected(encoded_prefix.error());
  auto encoded_suffix = encode_(suffix);
  if (!encoded_suffix) return std::unexpected(encoded_suffix.error());
  parts_.push_back({type, std::move(regexp_value), modifier, std::move(part_name),
                    std::move(*encoded_prefix), std::move(*encoded_suffix)});
  return {};
}

std::expected<std::vector<Part>, std::string> PatternParser::run() {
  while (index_ < tokens_.size()) {
    // The character is taken before it is known whether a group follows, since it may turn out to
    // be that group's prefix.
    const Token* char_token = try_consume(TokenType::kChar);
    const Token* name = try_consume(TokenType::kName);
    const Token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name);
    if (name != nullptr || regexp_or_wildcard != nullptr) {
      std::string prefix = char_token != nullptr ? char_token->value : "";
      // Just the component's own prefix character joins the group. With the prefix "/", "/:id?"
      // makes the slash optional along with the name, while in "a:id?" the "a" stays fixed text.
      if (!prefix.empty() && prefix != options_.prefix) {
        pending_fixed_value_ += prefix;
        prefix.clear();
      }
      if (auto ok = flush_pending_fixed_value(); !ok) return std::unexpected(ok.error());
      const Token* modifier = try_consume_modifier();
      if (auto ok = add_part(prefix, name, regexp_or_wildcard, "", modifier); !ok)
        return std::unexpected(ok.error());
      continue;
    }
    // No group followed, so the character taken above is ordinary text after all.
    const Token* fixed = char_token;
    if (fixed == nullptr) fixed = try_consume(TokenType::kEscapedChar);
    if (fixed != nullptr) {
      pending_fixed_value_ += fixed->value;
      continue;
    }
    if (try_consume(TokenType::kOpen) != nullptr) {
      // Inside braces the text on either side of the group is its prefix and suffix, whatever the
      // default prefix is. Without a group, the first call takes all the text and the second
      // returns an empty string.
      std::string prefix = consume_text();
      const Token* group_name = try_consume(TokenType::kName);
      const Token* group_regexp = try_consume_regexp_or_wildcard(group_name);
      std::string suffix = consume_text();
      if (try_consume(TokenType::kClose) == nullptr)
        return std::unexpected("pattern group \"{\" is not closed by \"}\"");
      const Token* modifier = try_consume_modifier();
      if (auto ok =
              add_part(std::move(prefix), group_name, group_regexp, std::move(suffix), modifier);
          !ok)
        return std::unexpected(ok.error());
      continue;
    }
    if (auto ok = flush_pending_fixed_value(); !ok) return std::unexpected(ok.error());
    // What is left must be the end token. Anything else, such as a stray "}", fits nowhere; index_
    // has not moved, so it still points at that token for the message.
    if (try_consume(TokenType::kEnd) == nullptr)
      return std::unexpected(concat("pattern has an unexpected \"", tokens_[index_].value, "\""));
  }
  return std::move(parts_);
}

bool starts_with_name_code_point(std::string_view text) {
  // Decoded first, so that a letter outside ASCII is tested as one code point and not by its first
  // byte.
  const std::u32string cps = decode_utf8(text);
  return !cps.empty() && is_valid_name_code_point(cps.front(), false);
}

}  // namespace

std::string escape_regexp_string(std::string_view text) {
  std::string out;
  // Working on bytes is fine for UTF-8, because the escaped characters are ASCII and do not occur
  // inside longer sequences.
  for (char c : text) {
    if (std::string_view(".+*?^${}()[]|/\\").find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::string escape_pattern_string(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("+*?:{}()\\").find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// Matches lazily up to the delimiter: "/" gives "[^\/]+?". An empty delimiter gives "[^]+?", which
// the "[^]" case of to_engine_syntax handles. add_part compares against this exact text, so both
// uses must keep the same spelling.
std::string segment_wildcard_regexp(const ComponentOptions& options) {
  return concat("[^", escape_regexp_string(options.delimiter), "]+?");
}

std::expected<std::vector<Part>, std::string> parse_pattern_string(std::string_view input,
                                                                   const ComponentOptions& options,
                                                                   const EncodingCallback& encode) {
  auto tokens = tokenize(decode_utf8(input), TokenizePolicy::kStrict);
  if (!tokens) return std::unexpected(tokens.error());
  return PatternParser(std::move(*tokens), options, encode).run();
}

// Each name goes with exactly one capturing group of its own; the other groups added here are
// non-capturing, so they do not shift the numbering. With the prefix and delimiter "/", "/:id"
// becomes "^(?:\/([^\/]+?))$".
GeneratedRegexp generate_regexp(const std::vector<Part>& parts, const ComponentOptions& options) {
  GeneratedRegexp result{"^", {}};
  for (const Part& part : parts) {
    const std::string_view modifier = modifier_string(part.modifier);
    if (part.type == PartType::kFixedText) {
      if (part.modifier == Modifier::kNone) {
        result.source += escape_regexp_string(part.value);
      } else {
        // The group makes the modifier apply to the whole text: "{ab}?" gives "(?:ab)?", where
        // "ab?" would make just the "b" optional.
        result.source += concat("(?:", escape_regexp_string(part.value), ")");
        result.source += modifier;
      }
      continue;
    }
    result.names.push_back(part.name);
    std::string value = part.value;
    // Wildcard parts carry no value, so their expression is put back here.
    if (part.type == PartType::kSegmentWildcard) value = segment_wildcard_regexp(options);
    if (part.type == PartType::kFullWildcard) value = kFullWildcardRegexp;
    const bool repeats =
        part.modifier == Modifier::kZeroOrMore || part.modifier == Modifier::kOneOrMore;
    if (part.prefix.empty() && part.suffix.empty()) {
      if (!repeats) {
        result.source += concat("(", value, ")");
        result.source += modifier;
      } else {
        // The capture goes around the repetition; inside it, it would keep just the last round.
        result.source += concat("((?:", value, ")");
        result.source += modifier;
        result.source += ")";
      }
      continue;
    }
    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    if (!repeats) {
      result.source += concat("(?:", prefix, "(", value, ")", suffix, ")");
      result.source += modifier;
      continue;
    }
    // Rounds after the first are joined by the suffix and the prefix, and the capture spans them
    // all but leaves out the outermost prefix and suffix. With the prefix "/", ":id+" on "/a/b"
    // captures "a/b". This form needs at least one round, so "*" makes the whole of it optional.
    result.source += concat("(?:", prefix, "((?:", value, ")(?:", suffix, prefix, "(?:", value,
                            "))*)", suffix, ")");
    if (part.modifier == Modifier::kZeroOrMore) result.source += "?";
  }
  result.source += "$";
  return result;
}

// The output has to parse back into the same parts, which is why each case below asks how the
// parser would read the text it is about to write.
std::string generate_pattern_string(const std::vector<Part>& parts,
                                    const ComponentOptions& options) {
  std::string result;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    const Part* previous = i > 0 ? &parts[i - 1] : nullptr;
    const Part* next = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
    const std::string_view modifier = modifier_string(part.modifier);
    if (part.type == PartType::kFixedText) {
      if (part.modifier == Modifier::kNone) {
        result += escape_pattern_string(part.value);
      } else {
        result += concat("{", escape_pattern_string(part.value), "}");
        result += modifier;
      }
      continue;
    }
    // Generated names are numbers, so a leading digit marks a group that had no name in the
    // pattern. The name must not be empty here, and add_part sets one on each part that is not
    // fixed text.
    const bool custom_name = !is_ascii_digit(static_cast<unsigned char>(part.name[0]));
    // A suffix, or a prefix other than the default one, can be written in braces alone.
    bool needs_grouping =
        !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
    if (!needs_grouping && custom_name && part.type == PartType::kSegmentWildcard &&
        part.modifier == Modifier::kNone && next != nullptr && next->prefix.empty() &&
        next->suffix.empty()) {
      // ":name" followed by text that would read as more of the name needs braces.
      if (next->type == PartType::kFixedText) {
        needs_grouping = starts_with_name_code_point(next->value);
      } else {
        // An unnamed group right after a name would be read as that name's expression, so ":a"
        // before "(x)" is written "{:a}(x)".
        needs_grouping = is_ascii_digit(static_cast<unsigned char>(next->name[0]));
      }
    }
    // Here the slash belongs to the text and not to the group. "{/}:id" is written "/{:id}",
    // because "/:id" would be read with the slash as the group's prefix.
    if (!needs_grouping && part.prefix.empty() && previous != nullptr &&
        previous->type == PartType::kFixedText && !previous->value.empty() &&
        !options.prefix.empty() && previous->value.ends_with(options.prefix))
      needs_grouping = true;
    if (needs_grouping) result += "{";
    result += escape_pattern_string(part.prefix);
    if (custom_name) result += concat(":", part.name);
    if (part.type == PartType::kRegexp) {
      result += concat("(", part.value, ")");
    } else if (part.type == PartType::kSegmentWildcard && !custom_name) {
      // An unnamed segment wildcard has no short form, so its expression is spelled out. With a
      // name, ":id" alone already means it.
      result += concat("(", segment_wildcard_regexp(options), ")");
    } else if (part.type == PartType::kFullWildcard) {
      // "*" may stand where it cannot be taken for a modifier. After a name, or right after a
      // group without a modifier, it would be read as one, so "(.*)" is written there.
      if (!custom_name &&
          (previous == nullptr || previous->type == PartType::kFixedText ||
           previous->modifier != Modifier::kNone || needs_grouping || !part.prefix.empty())) {
        result += "*";
      } else {
        result += "(.*)";
      }
    }
    // The backslash ends the name. With the name "a" and the suffix "bc" this gives "{:a\bc}",
    // where "{:abc}" would be a group named "abc".
    if (part.type == PartType::kSegmentWildcard && custom_name && !part.suffix.empty() &&
        starts_with_name_code_point(part.suffix))
      result += "\\";
    result += escape_pattern_string(part.suffix);
    if (needs_grouping) result += "}";
    result += modifier;
  }
  return result;
}

}  // namespace velmo::url::detail
