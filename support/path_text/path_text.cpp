#include "support/path_text/path_text.h"

#include <array>

namespace velmo::support {
namespace {

// Well-formed UTF-8 by lead byte: the sequence's length and the range of its second byte, which
// rules out overlong forms, surrogates and code points above U+10FFFF; later bytes are 80..BF.
struct Lead {
  unsigned char first, last;
  std::size_t length;
  unsigned char second_low, second_high;
};
constexpr std::array<Lead, 7> kLeads{{
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF4, 4, 0x80, 0xBF},
}};

bool in(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

bool is_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = [&](std::size_t n) { return static_cast<unsigned char>(text[at + n]); };
    if (byte(0) < 0x80) {
      ++at;
      continue;
    }
    const Lead* lead = nullptr;
    for (const Lead& candidate : kLeads) {
      if (in(byte(0), candidate.first, candidate.last)) lead = &candidate;
    }
    if (!lead || text.size() - at < lead->length) return false;
    // U+10FFFF is F4 8F BF BF: after F4 the second byte stays below 90.
    const unsigned char second_high = byte(0) == 0xF4 ? 0x8F : lead->second_high;
    if (!in(byte(1), lead->second_low, second_high)) return false;
    for (std::size_t n = 2; n < lead->length; ++n) {
      if (!in(byte(n), 0x80, 0xBF)) return false;
    }
    at += lead->length;
  }
  return true;
}

}  // namespace

std::expected<std::string, std::string> utf8_text(const std::filesystem::path& path) {
  std::u8string text;
  try {
    text = path.u8string();
  } catch (const std::filesystem::filesystem_error&) {
    return std::unexpected("the path is not Unicode text");
  }
  std::string bytes(text.begin(), text.end());
  if (!is_utf8(bytes)) return std::unexpected("the path is not Unicode text");
  return bytes;
}

std::expected<std::filesystem::path, std::string> path_from_utf8(std::string_view text) {
  if (!is_utf8(text)) return std::unexpected("the path is not UTF-8 text");
  if (text.contains('\0')) return std::unexpected("the path holds a NUL character");
  try {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
  } catch (const std::filesystem::filesystem_error&) {
    return std::unexpected("the path is not UTF-8 text");
  }
}

}  // namespace velmo::support
