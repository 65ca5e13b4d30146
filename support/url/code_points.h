// UTF-8 to code points and back, and the ASCII classes the URL algorithms use.
#pragma once

#include <string>
#include <string_view>

namespace velmo::url::detail {

// Decodes UTF-8; every ill-formed sequence becomes U+FFFD, as a text decoder does.
std::u32string decode_utf8(std::string_view bytes);
void append_utf8(std::string& out, char32_t c);
std::string encode_utf8(std::u32string_view text);

constexpr bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alpha(char32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
constexpr bool is_ascii_alphanumeric(char32_t c) { return is_ascii_digit(c) || is_ascii_alpha(c); }
constexpr bool is_ascii_hex_digit(char32_t c) {
  return is_ascii_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
constexpr char32_t ascii_lower(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 0x20 : c; }
constexpr int hex_value(char32_t c) {
  return is_ascii_digit(c) ? static_cast<int>(c - '0') : static_cast<int>((c | 0x20) - 'a' + 10);
}
std::string ascii_lowercase(std::string_view text);

// Joins text pieces. (Spelled out rather than `"x" + std::string(...)`, which trips a
// false -Wrestrict in g++ 12 optimised builds.)
template <typename... Pieces>
std::string concat(const Pieces&... pieces) {
  std::string out;
  (out.append(std::string_view(pieces)), ...);
  return out;
}
bool ascii_iequals(std::string_view a, std::string_view b);

}  // namespace velmo::url::detail
