/*
 * Rebuilds a text character by character for a destination that refuses some of them. Both public
 * functions pass keep_only a test for the code points they accept, and keep_only walks the bytes
 * with decode_at, copying accepted characters unchanged and substituting the rest. No state
 * outlives a call, and the result is a new string.
 */
#include "notify/notification_text.h"

#include <array>
#include <cstddef>

namespace velmo::notify {
namespace {

// The character that starts at `at` and its length in bytes; length 0 when the bytes there are
// not well-formed UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
struct Decoded {
  char32_t code = 0;
  std::size_t length = 0;
};

Decoded decode_at(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return {};
  }
  if (text.size() - at < length) return {};
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return {};
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length, the smallest code that needs that many bytes; E0 80 80 decodes to 0, below
  // 0x800, and is refused.
  constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {};
  }
  return {code, length};
}

template <class Allowed>
std::string keep_only(std::string_view text, Allowed allowed) {
  std::string kept;
  kept.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const Decoded decoded = decode_at(text, at);
    if (decoded.length == 0) {
      kept += kReplacementCharacter;
      // Advancing one byte only lets a valid character right after a broken sequence survive.
      ++at;
      continue;
    }
    if (allowed(decoded.code)) {
      kept.append(text, at, decoded.length);
    } else {
      kept += kReplacementCharacter;
    }
    at += decoded.length;
  }
  return kept;
}

}  // namespace

std::string without_nul(std::string_view text) {
  return keep_only(text, [](char32_t code) { return code != 0; });
}

std::string xml_characters_only(std::string_view text) {
  return keep_only(text, [](char32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
  });
}

}  // namespace velmo::notify
