// The URL standard's percent-encode sets, percent-encoding and percent-decoding.
#pragma once

#include <string>
#include <string_view>

namespace velmo::url::detail {

enum class EncodeSet {
  kC0Control,
  kFragment,
  kQuery,
  kSpecialQuery,
  kPath,
  kUserinfo,
  kComponent,
};

bool in_encode_set(char32_t c, EncodeSet set);
// Appends `c` UTF-8 encoded, percent-encoding its bytes when `c` is in `set`.
void append_percent_encoded(std::string& out, char32_t c, EncodeSet set);
// Percent-encodes every code point of the UTF-8 text `text` that is in `set`.
std::string percent_encode(std::string_view text, EncodeSet set);
// Replaces each "%XX" with its byte; other bytes pass through.
std::string percent_decode(std::string_view text);

}  // namespace velmo::url::detail
