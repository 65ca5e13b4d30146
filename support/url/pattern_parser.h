// Parses one component's pattern string into a part list, and turns a part list
// back into a regular expression (for matching) and a normalised pattern string.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::url::detail {

enum class PartType { kFixedText, kRegexp, kSegmentWildcard, kFullWildcard };
enum class Modifier { kNone, kOptional, kZeroOrMore, kOneOrMore };

struct Part {
  PartType type;
  std::string value;  // fixed text, or the regular expression of a kRegexp part
  Modifier modifier = Modifier::kNone;
  std::string name;
  std::string prefix;
  std::string suffix;
};

struct ComponentOptions {
  std::string delimiter;  // one code point or empty
  std::string prefix;     // one code point or empty
  bool ignore_case = false;
};

// Canonicalises a piece of fixed text of one component, or says why it cannot.
using EncodingCallback = std::function<std::expected<std::string, std::string>(std::string_view)>;

std::expected<std::vector<Part>, std::string> parse_pattern_string(std::string_view input,
                                                                   const ComponentOptions& options,
                                                                   const EncodingCallback& encode);

struct GeneratedRegexp {
  std::string source;              // anchored, in ECMAScript syntax
  std::vector<std::string> names;  // one per capturing group, in order
};
GeneratedRegexp generate_regexp(const std::vector<Part>& parts, const ComponentOptions& options);
std::string generate_pattern_string(const std::vector<Part>& parts,
                                    const ComponentOptions& options);

std::string segment_wildcard_regexp(const ComponentOptions& options);
std::string escape_regexp_string(std::string_view text);
std::string escape_pattern_string(std::string_view text);

}  // namespace velmo::url::detail
