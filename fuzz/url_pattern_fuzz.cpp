// The URL Pattern constructor string (first line), compiled and matched against the URL on
// the second line.
#include "fuzz/fuzz_input.h"
#include "support/url/url_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest = velmo::fuzz::as_text(data, size);
  const std::string_view pattern_text = velmo::fuzz::next_line(rest);
  const std::string_view url = velmo::fuzz::next_line(rest);
  const auto init = velmo::url::parse_constructor_string(pattern_text);
  if (!init) return 0;
  for (const bool ignore_case : {false, true}) {
    const auto pattern = velmo::url::UrlPattern::compile(*init, {.ignore_case = ignore_case});
    if (!pattern) continue;
    (void)pattern->matches(url);
    (void)pattern->exec(url);
  }
  return 0;
}
