/*
 * Percent-encoding walks code points and asks in_encode_set() about each one, whereas decoding
 * walks bytes. "%" belongs to the kComponent set alone, so the other sets leave escapes already in
 * the text as they are.
 */
#include "support/url/percent_encode.h"

#include <cstddef>

#include "support/url/code_points.h"

namespace velmo::url::detail {

bool in_encode_set(char32_t c, EncodeSet set) {
  // Each set extends the one before it, except fragment (which branches off C0 control).
  if (c < 0x20 || c > 0x7E) return true;
  switch (set) {
    case EncodeSet::kC0Control:
      return false;
    case EncodeSet::kFragment:
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    default:
      break;
  }
  if (c == ' ' || c == '"' || c == '#' || c == '<' || c == '>') return true;
  if (set == EncodeSet::kQuery) return false;
  // The apostrophe is in this set alone; the sets below do not test for it.
  if (set == EncodeSet::kSpecialQuery) return c == '\'';
  if (c == '?' || c == '^' || c == '`' || c == '{' || c == '}') return true;
  if (set == EncodeSet::kPath) return false;
  if (c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || (c >= '[' && c <= ']') ||
      c == '|')
    return true;
  if (set == EncodeSet::kUserinfo) return false;
  return (c >= '$' && c <= '&') || c == '+' || c == ',';
}

void append_percent_encoded(std::string& out, char32_t c, EncodeSet set) {
  if (!in_encode_set(c, set)) {
    // Whatever is outside a set is printable ASCII, so the cast to char loses nothing.
    out.push_back(static_cast<char>(c));
    return;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string bytes;
  append_utf8(bytes, c);
  // The bytes are read as unsigned so that the shift gives an index from 0 to 15: U+00E9 is C3 A9
  // and becomes "%C3%A9".
  for (unsigned char b : bytes) {
    out.push_back('%');
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0xF]);
  }
}

std::string percent_encode(std::string_view text, EncodeSet set) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : decode_utf8(text)) append_percent_encoded(out, c, set);
  return out;
}

// Output is not scanned again, so "%2541" gives "%41". A "%" without two hex digits after it is
// copied, and the result need not be valid UTF-8.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '%' && i + 2 < text.size() &&
        is_ascii_hex_digit(static_cast<unsigned char>(text[i + 1])) &&
        is_ascii_hex_digit(static_cast<unsigned char>(text[i + 2]))) {
      out.push_back(static_cast<char>(hex_value(static_cast<unsigned char>(text[i + 1])) * 16 +
                                      hex_value(static_cast<unsigned char>(text[i + 2]))));
      i += 2;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace velmo::url::detail
