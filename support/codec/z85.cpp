/*
 * Converts between raw bytes and Z85 text by treating each 4-byte group as one big-endian number
 * written in five base-85 digits. Both directions share one alphabet, from which the reverse table
 * is built at compile time. Lengths are checked before the loops, so each group is complete and
 * needs no padding; empty input gives empty output.
 */
#include "support/codec/z85.h"

#include <array>

namespace velmo::support {
namespace {

constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(kAlphabet.size() == 85);

// Character to digit; -1 for characters outside the alphabet.
constexpr std::array<int, 256> make_digit_table() {
  std::array<int, 256> table{};
  // Zero is a real digit, so unused entries need a negative mark.
  table.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  }
  return table;
}
constexpr std::array<int, 256> kDigits = make_digit_table();

}  // namespace

std::expected<std::string, std::string> z85_encode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() % 4 != 0) {
    return std::unexpected("Z85 input length " + std::to_string(bytes.size()) +
                           " is not a multiple of 4");
  }
  std::string text;
  text.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    // Widening before the shift keeps a high first byte out of the sign bit of int.
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    std::array<char, 5> group{};
    // Remainders come out lowest digit first, so the group fills from its end: bytes 00 00 00 56
    // (hex) are 86, giving "00011".
    for (int k = 4; k >= 0; --k) {
      group[static_cast<std::size_t>(k)] = kAlphabet[value % 85];
      value /= 85;
    }
    text.append(group.data(), group.size());
  }
  return text;
}

std::expected<std::vector<std::uint8_t>, std::string> z85_decode(std::string_view text) {
  if (text.size() % 5 != 0) {
    return std::unexpected("Z85 text length " + std::to_string(text.size()) +
                           " is not a multiple of 5");
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 5 * 4);
  for (std::size_t i = 0; i < text.size(); i += 5) {
    // Five digits can reach 85^5 - 1 = 4437053124, which would wrap in 32 bits and slip past the
    // range check below.
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < 5; ++k) {
      // Without the cast, a byte above 127 could index negatively where char is signed.
      const int digit = kDigits[static_cast<unsigned char>(text[i + k])];
      if (digit < 0) {
        return std::unexpected("Z85 text has a character outside the alphabet at offset " +
                               std::to_string(i + k));
      }
      value = value * 85 + static_cast<std::uint64_t>(digit);
    }
    if (value > 0xFFFFFFFFu) {
      return std::unexpected("Z85 group at offset " + std::to_string(i) + " exceeds 32 bits");
    }
    for (int shift = 24; shift >= 0; shift -= 8) {
      bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  }
  return bytes;
}

}  // namespace velmo::support
