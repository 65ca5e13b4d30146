/*
 * Turns version text into a SemanticVersion and back, and puts two versions in order. Parsing cuts
 * the text at its punctuation first, then passes the pieces to one reader for the core numbers and
 * another for the identifier lists; their error texts are wrapped with the whole input before they
 * reach the caller. The ordering leans on what parsing refuses: without leading zeros, numeric
 * identifiers can be compared by length. There is no shared state.
 */
#include "support/semver/semantic_version.h"

#include <algorithm>
#include <limits>

namespace velmo::support {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// True for empty text as well, which is why parse_core_number tests for an empty part first.
bool all_digits(std::string_view text) { return std::ranges::all_of(text, is_digit); }

std::unexpected<std::string> failure(std::string_view text, std::string_view reason) {
  return std::unexpected("invalid semantic version \"" + std::string(text) +
                         "\": " + std::string(reason));
}

// Reads a numeric identifier of the version core ("0" or digits without a leading zero).
std::expected<std::uint64_t, std::string> parse_core_number(std::string_view part,
                                                            std::string_view what) {
  if (part.empty()) return std::unexpected(std::string(what) + " version is missing");
  if (!all_digits(part)) {
    return std::unexpected(std::string(what) + " version \"" + std::string(part) +
                           "\" is not a number");
  }
  if (part.size() > 1 && part.front() == '0') {
    return std::unexpected(std::string(what) + " version \"" + std::string(part) +
                           "\" has a leading zero");
  }
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (char c : part) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, since unsigned arithmetic would wrap silently. The maximum is
    // 18446744073709551615: with a last digit of 5 the limit is 1844674407370955161, so the
    // maximum itself passes; a last digit of 6 lowers the limit to 1844674407370955160, so
    // 18446744073709551616 is refused.
    if (value > (kMax - digit) / 10) {
      return std::unexpected(std::string(what) + " version \"" + std::string(part) +
                             "\" is too large for 64 bits");
    }
    value = value * 10 + digit;
  }
  return value;
}

// Splits a dot-separated identifier list; numeric identifiers of a pre-release may not
// have leading zeros, build identifiers may.
std::expected<std::vector<std::string>, std::string> parse_identifiers(std::string_view list,
                                                                       bool pre_release) {
  const std::string_view what = pre_release ? "pre-release" : "build metadata";
  std::vector<std::string> identifiers;
  std::size_t start = 0;
  // Runs once more than there are dots, so "a..b", "a." and an empty list each yield an empty
  // identifier and fail. After a trailing dot, start equals the list's size, which substr still
  // accepts.
  while (true) {
    const std::size_t dot = list.find('.', start);
    const std::string_view id =
        list.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (id.empty()) return std::unexpected(std::string(what) + " has an empty identifier");
    if (!std::ranges::all_of(id, is_identifier_char)) {
      return std::unexpected(std::string(what) + " identifier \"" + std::string(id) +
                             "\" may hold only ASCII letters, digits and \"-\"");
    }
    // "0" passes by its length and "0a" because it is not all digits; "01" is refused.
    if (pre_release && id.size() > 1 && id.front() == '0' && all_digits(id)) {
      return std::unexpected(std::string(what) + " identifier \"" + std::string(id) +
                             "\" is numeric with a leading zero");
    }
    identifiers.emplace_back(id);
    if (dot == std::string_view::npos) return identifiers;
    start = dot + 1;
  }
}

// Numeric identifiers compare as numbers; without leading zeros, a longer one is larger,
// which also orders numbers beyond 64 bits correctly.
std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
  const bool a_numeric = all_digits(a);
  const bool b_numeric = all_digits(b);
  if (a_numeric && b_numeric) {
    // "9" sorts before "10" because it is shorter, where a text comparison would put "10" first.
    // This holds only without leading zeros, so a version filled in by hand must keep that rule
    // too.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  // A numeric identifier ranks below an alphanumeric one: 1.0.0-1 comes before 1.0.0-alpha.
  if (a_numeric != b_numeric)
    return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  // Plain ASCII order, so upper case sorts before lower case: "Beta" comes before "alpha".
  return a.compare(b) <=> 0;
}

std::string join(const std::vector<std::string>& parts) {
  std::string text;
  for (const auto& part : parts) {
    // Looking at the text so far is enough to place the dots because parsed identifiers are never
    // empty.
    if (!text.empty()) text += '.';
    text += part;
  }
  return text;
}

}  // namespace

std::expected<SemanticVersion, std::string> SemanticVersion::parse(std::string_view text) {
  if (text.empty()) return failure(text, "the text is empty");

  // The "+" must be found before the "-", because build metadata may itself contain hyphens:
  // "1.0.0+a-b" has no pre-release. Without a "+", substr takes the whole text.
  const std::size_t plus = text.find('+');
  const std::string_view before_build = text.substr(0, plus);
  // Only the first hyphen separates; later ones belong to the identifiers, so "1.0.0-a-b" has the
  // pre-release "a-b".
  const std::size_t dash = before_build.find('-');
  const std::string_view core = before_build.substr(0, dash);

  SemanticVersion version;
  std::uint64_t* const fields[] = {&version.major, &version.minor, &version.patch};
  constexpr std::string_view kNames[] = {"major", "minor", "patch"};
  std::size_t start = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t dot = core.find('.', start);
    const bool last = i == 2;
    if (!last && dot == std::string_view::npos) {
      return failure(text, "expected major.minor.patch");
    }
    const std::string_view part = core.substr(start, last ? std::string_view::npos : dot - start);
    if (last && part.find('.') != std::string_view::npos) {
      return failure(text, "the version core has more than three numbers");
    }
    auto number = parse_core_number(part, kNames[i]);
    if (!number) return failure(text, number.error());
    *fields[i] = *number;
    // On the last pass dot may be npos and the sum wraps to zero; start is not read again after
    // that.
    start = dot + 1;
  }

  // Tests whether the separator was found, not whether text follows it, so "1.0.0-" reaches
  // parse_identifiers and fails there.
  if (dash != std::string_view::npos) {
    auto ids = parse_identifiers(before_build.substr(dash + 1), true);
    if (!ids) return failure(text, ids.error());
    version.pre_release = std::move(*ids);
  }
  if (plus != std::string_view::npos) {
    auto ids = parse_identifiers(text.substr(plus + 1), false);
    if (!ids) return failure(text, ids.error());
    version.build = std::move(*ids);
  }
  return version;
}

std::string SemanticVersion::to_string() const {
  std::string text =
      std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
  if (!pre_release.empty()) text += '-' + join(pre_release);
  if (!build.empty()) text += '+' + join(build);
  return text;
}

std::strong_ordering compare_precedence(const SemanticVersion& a, const SemanticVersion& b) {
  if (auto order = a.major <=> b.major; order != 0) return order;
  if (auto order = a.minor <=> b.minor; order != 0) return order;
  if (auto order = a.patch <=> b.patch; order != 0) return order;
  // A release outranks any pre-release of the same core.
  if (a.pre_release.empty() != b.pre_release.empty()) {
    return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  const std::size_t common = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (auto order = compare_identifier(a.pre_release[i], b.pre_release[i]); order != 0) {
      return order;
    }
  }
  // With all shared identifiers equal, the longer list ranks higher: alpha comes before alpha.1.
  // Two releases have empty lists and compare equal here.
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace velmo::support
