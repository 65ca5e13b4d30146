// Bytes from the operating system's cryptographic random source.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace velmo::support {

// Fills every byte of `out`, or says why the source failed. Linux: getrandom(2);
// Windows: ProcessPrng.
std::expected<void, std::string> fill_random(std::span<std::uint8_t> out);

}  // namespace velmo::support
