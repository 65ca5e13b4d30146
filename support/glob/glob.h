// Glob patterns for labels: "*", "?" and "[...]" over the whole text, case-sensitive;
// "/" is an ordinary character. Matching works on bytes and takes at most
// O(pattern length x text length) steps (no exponential backtracking).
#pragma once

#include <bitset>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::support {

class Glob {
 public:
  // Refuses a malformed pattern (an unclosed "[" or a reversed range) with an error text.
  // "[!...]" and "[^...]" negate a class; a "]" right after the opening (and its negation)
  // is literal, as is a "-" at either end of the class.
  static std::expected<Glob, std::string> compile(std::string_view pattern);
  bool matches(std::string_view text) const;
  const std::string& source() const { return source_; }

 private:
  // One pattern position: either "*" or the set of bytes that the position accepts.
  struct Step {
    bool any_run = false;
    std::bitset<256> accepts;
  };

  Glob(std::string source, std::vector<Step> steps)
      : source_(std::move(source)), steps_(std::move(steps)) {}
  std::string source_;
  std::vector<Step> steps_;
};

}  // namespace velmo::support
