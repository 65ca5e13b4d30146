// Z85 (ZeroMQ RFC 32): binary frames as printable text, 4 bytes to 5 characters.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::support {

// Refuses input whose length is not a multiple of 4.
std::expected<std::string, std::string> z85_encode(std::span<const std::uint8_t> bytes);

// Refuses text whose length is not a multiple of 5, characters outside the alphabet, and
// groups whose value does not fit in 32 bits.
std::expected<std::vector<std::uint8_t>, std::string> z85_decode(std::string_view text);

}  // namespace velmo::support
