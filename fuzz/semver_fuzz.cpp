// The semantic-version parser; a version it accepts formats to the same text and compares
// equal to itself.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "support/semver/semantic_version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmo::support::SemanticVersion;
  const std::string_view text = velmo::fuzz::as_text(data, size);
  const auto version = SemanticVersion::parse(text);
  if (!version) return 0;
  if (version->to_string() != text) std::abort();
  if (velmo::support::compare_precedence(*version, *version) != 0) std::abort();
  return 0;
}
