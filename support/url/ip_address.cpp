/*
 * Turns the text of IPv4 and IPv6 hosts into numbers and writes numbers back in one canonical
 * spelling. For IPv4 the text is cut at its dots, each part is read as decimal, octal or hex, and
 * the parts are packed into 32 bits; ends_in_a_number uses the same splitter and number reader.
 * IPv6 takes one pass over the code points to fill eight 16-bit pieces, then a second step opens
 * up the gap that "::" stands for. No state is kept between calls, and bad text comes back as an
 * error message.
 */
#include "support/url/ip_address.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "support/url/code_points.h"

namespace velmo::url::detail {
namespace {

// Large enough to tell "too big" from every valid value without overflowing.
constexpr std::uint64_t kNumberCap = std::uint64_t{1} << 40;

// The result has at least one element, so callers may use back() unchecked: "" gives one empty
// part, and "1." gives "1" and "". The views point into the input.
std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = input.find('.', start);
    parts.push_back(input.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// The prefix picks the radix: "0x7f" is 127, "010" is 8, and "08" fails because 8 is not an octal
// digit. A bare "0x" leaves no digits and counts as 0, while an empty part is no number.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char ch : input) {
    const auto c = static_cast<unsigned char>(ch);
    unsigned digit = 0;
    if (radix == 16 && is_ascii_hex_digit(c)) {
      digit = static_cast<unsigned>(hex_value(c));
    } else if (is_ascii_digit(c) && static_cast<unsigned>(c - '0') < radix) {
      digit = static_cast<unsigned>(c - '0');
    } else {
      return std::nullopt;
    }
    value = value * radix + digit;
    // Clamping after each digit keeps the next step near 2^44 at most, however long the part is.
    // The largest limit in parse_ipv4 is 2^32, so a clamped value is still rejected there.
    if (value > kNumberCap) value = kNumberCap;
  }
  return value;
}

}  // namespace

bool ends_in_a_number(std::string_view domain) {
  auto parts = split_on_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parse_ipv4_number(last).has_value();
}

std::expected<std::uint32_t, std::string> parse_ipv4(std::string_view input) {
  auto parts = split_on_dots(input);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::unexpected("IPv4 address has more than four parts");
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return std::unexpected("IPv4 address part is not a number");
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::unexpected("IPv4 address part is out of range");
  }
  // The last part fills all the bytes that the earlier ones leave. With n parts it has 5 - n
  // bytes: four parts give a limit of 256, one part gives 2^32. Here n is 1 to 4, so the shift is
  // 8 to 32.
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::unexpected("IPv4 address is out of range");
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out.push_back('.');
  }
  return out;
}

std::expected<Ipv6Address, std::string> parse_ipv6(std::u32string_view input) {
  // The pieces start at zero, which both the "::" gap and the IPv4 accumulation below rely on.
  Ipv6Address address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  // Reading past the end yields 0, which matches none of the characters tested for, so lookahead
  // needs no bounds checks.
  const auto at = [&](std::size_t i) -> char32_t { return i < input.size() ? input[i] : 0; };
  const auto invalid = [](const char* why) { return std::unexpected(std::string(why)); };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return invalid("IPv6 address starts with a single colon");
    p += 2;
    // The index steps over one zero piece, so "::" stands for at least one, and compress marks the
    // first piece after the gap.
    compress = ++piece;
  }
  while (p < input.size()) {
    if (piece == 8) return invalid("IPv6 address has too many pieces");
    if (input[p] == ':') {
      if (compress) return invalid("IPv6 address has more than one \"::\"");
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && p < input.size() && is_ascii_hex_digit(input[p])) {
      value = value * 16 + static_cast<unsigned>(hex_value(input[p]));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return invalid("IPv6 address has an empty IPv4 part");
      // The digits just read as hex belong to a dotted IPv4 tail, so go back and read them again
      // as decimal. The tail fills two pieces, hence at most six may come before it.
      p -= length;
      if (piece > 6) return invalid("IPv6 address has no room for its IPv4 part");
      int numbers_seen = 0;
      while (p < input.size()) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (input[p] == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return invalid("IPv6 address has a malformed IPv4 part");
          }
        }
        if (!is_ascii_digit(at(p))) return invalid("IPv6 address has a malformed IPv4 part");
        while (is_ascii_digit(at(p))) {
          const unsigned number = input[p] - '0';
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return invalid("IPv6 address has a leading zero in its IPv4 part");
          } else {
            ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return invalid("IPv6 address has an IPv4 part out of range");
          ++p;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return invalid("IPv6 address has a short IPv4 part");
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A colon after a piece must lead to another piece or to the second colon of a "::", so "1:"
      // fails while "1::" goes on.
      if (p >= input.size()) return invalid("IPv6 address ends in a colon");
    } else if (p < input.size()) {
      return invalid("IPv6 address has an invalid code point");
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    // Move the pieces after the gap to the end, last one first, swapping zeros into their place.
    // In "1::2" the 2 sits at index 2 and compress is 2, so a single swap takes it to index 7.
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return invalid("IPv6 address is too short");
  }
  return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  // The first longest run of two or more zero pieces is written as "::".
  std::optional<std::size_t> compress;
  // Starting at 1 with a strict comparison rules out a lone zero and keeps the earlier of two
  // equal runs.
  std::size_t best = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = (j == i) ? i + 1 : j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  bool ignore_zero = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    if (compress == i) {
      // A piece written before the gap has already added its own colon, so one more completes the
      // "::". At index 0 both are needed.
      out += (i == 0) ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    std::string piece;
    unsigned value = address[i];
    do {
      piece.insert(piece.begin(), kHex[value & 0xF]);
      value >>= 4;
    } while (value != 0);
    out += piece;
    if (i != 7) out.push_back(':');
  }
  return out;
}

}  // namespace velmo::url::detail
