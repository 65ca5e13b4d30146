// Percent-decoding of request paths against a decoder written from the header's words: every
// "%XY" with two hex digits becomes its byte, any other "%" stays, and the bytes are then read
// as UTF-8 the way the WHATWG Encoding standard's decoder reads them (one U+FFFD for each
// maximal invalid subsequence). The result is always UTF-8, and decoding it again changes
// nothing once it holds no "%".
#include <string>

#include "content/percent_decode.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

using velmo::fuzz::require;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

int hex(char c) {
  const std::string_view digits = "0123456789abcdef";
  const auto at = digits.find(static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string bytes_of(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The Encoding standard's UTF-8 decoder, writing UTF-8 back out.
std::string whatwg_utf8(std::string_view bytes) {
  std::string out;
  std::size_t needed = 0;
  std::size_t seen = 0;
  unsigned lower = 0x80;
  unsigned upper = 0xBF;
  std::size_t start = 0;  // where the current sequence began
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (needed == 0) {
      start = i;
      ++i;
      if (byte <= 0x7F) {
        out += static_cast<char>(byte);
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        needed = 1;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        if (byte == 0xE0) lower = 0xA0;
        if (byte == 0xED) upper = 0x9F;
        needed = 2;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        if (byte == 0xF0) lower = 0x90;
        if (byte == 0xF4) upper = 0x8F;
        needed = 3;
      } else {
        out += kReplacement;
      }
      continue;
    }
    if (byte < lower || byte > upper) {
      // The byte is read again as the start of what follows.
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      out += kReplacement;
      continue;
    }
    lower = 0x80;
    upper = 0xBF;
    ++seen;
    ++i;
    if (seen == needed) {
      out.append(bytes.substr(start, i - start));
      needed = seen = 0;
    }
  }
  if (needed != 0) out += kReplacement;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = velmo::fuzz::as_text(data, size);
  const std::string decoded = velmo::content::percent_decode_lossy(text);
  require(decoded == whatwg_utf8(bytes_of(text)),
          "decoding is the escapes' bytes read as UTF-8 with one U+FFFD per invalid subsequence");
  if (!decoded.contains('%')) {
    require(velmo::content::percent_decode_lossy(decoded) == decoded,
            "text that is UTF-8 without a \"%\" decodes to itself");
  }
  return 0;
}
