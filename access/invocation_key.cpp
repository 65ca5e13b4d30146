/*
 * Draws the random key for a run as text and checks the key received with a call against it.
 */
#include "access/invocation_key.h"

#include <array>
#include <cstdint>

#include "support/codec/z85.h"
#include "support/random/random.h"

namespace velmo::access {

std::expected<std::string, std::string> make_invocation_key() {
  std::array<std::uint8_t, kInvocationKeyBytes> bytes{};
  if (auto filled = support::fill_random(bytes); !filled) {
    return std::unexpected("cannot draw the invocation key: " + filled.error());
  }
  // Z85 writes every 4 bytes as 5 characters, so 16 bytes become 20.
  return support::z85_encode(bytes);
}

bool invocation_key_matches(std::string_view expected, std::string_view received) {
  if (expected.size() != received.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Any differing bit stays set in the accumulator, so zero at the end means that every byte was
    // equal.
    difference |= static_cast<unsigned char>(expected[i] ^ received[i]);
  }
  return difference == 0;
}

}  // namespace velmo::access
