// Z85 both ways: decoding any text, and encoding any bytes; what one side accepts, the other
// gives back unchanged.
#include <cstdlib>
#include <span>

#include "fuzz/fuzz_input.h"
#include "support/codec/z85.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmo::support::z85_decode;
  using velmo::support::z85_encode;
  const std::string_view text = velmo::fuzz::as_text(data, size);
  if (const auto bytes = z85_decode(text)) {
    const auto again = z85_encode(*bytes);
    if (!again || *again != text) std::abort();
  }
  if (const auto encoded = z85_encode(std::span(data, size))) {
    const auto decoded = z85_decode(*encoded);
    if (!decoded || !std::equal(decoded->begin(), decoded->end(), data, data + size)) std::abort();
  }
  return 0;
}
