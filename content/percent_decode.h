// Percent-decoding of request paths.
#pragma once

#include <string>
#include <string_view>

namespace velmo::content {

// Decodes every "%XY" with two hex digits and keeps any other "%" as it is; byte sequences
// that are not valid UTF-8 then become U+FFFD, one per maximal invalid subsequence.
std::string percent_decode_lossy(std::string_view text);

}  // namespace velmo::content
