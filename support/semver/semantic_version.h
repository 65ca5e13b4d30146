// Semantic Versioning 2.0.0: parsing, formatting and precedence.
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::support {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers after "-"
  std::vector<std::string> build;        // dot-separated identifiers after "+"

  // Parses the whole text by the full grammar; the error text says what is wrong and where.
  static std::expected<SemanticVersion, std::string> parse(std::string_view text);

  // "major.minor.patch", then "-" pre-release and "+" build metadata when present.
  std::string to_string() const;

  // Exact equality, build metadata included (precedence ignores it: see compare_precedence).
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// Precedence order: build metadata is ignored, a pre-release sorts before its release.
std::strong_ordering compare_precedence(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace velmo::support
