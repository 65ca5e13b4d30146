// The URL parser on any text; a URL it accepts must serialise to a text it accepts again.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "support/url/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parsed = velmo::url::parse(velmo::fuzz::as_text(data, size));
  if (!parsed) return 0;
  const std::string href = parsed->href();
  (void)parsed->origin();
  if (!velmo::url::parse(href)) std::abort();
  return 0;
}
