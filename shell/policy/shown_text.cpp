/*
 * Turns untrusted text into displayable UTF-8 in stages: decode to code points, replace what hides
 * or reorders, cut to the line limit, cut to the character limit, encode again. Working on code
 * points means that no cut can split a UTF-8 sequence. Replacement comes before the cuts, so the
 * line count sees a single form of line break.
 */
#include "shell/policy/shown_text.h"

#include <cstdint>
#include <vector>

namespace velmo::shell {
namespace {

constexpr char32_t kReplacement = U'\uFFFD';
constexpr char32_t kEllipsis = U'\u2026';

// The code points of `text`, with every byte of invalid UTF-8 as U+FFFD.
std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start one,
    // such as a stray continuation byte.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    char32_t point = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
    // A sequence cut off by the end of the text is invalid, and this test also keeps the loop
    // below from reading past the end.
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and points past U+10FFFF are invalid too.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 80 decode to 0, below the least value 0x80 for two bytes, and so are refused as
    // overlong.
    valid = valid && point >= kLeast[length] && point <= 0x10FFFF &&
            !(point >= 0xD800 && point <= 0xDFFF);
    points.push_back(valid ? point : kReplacement);
    // After an invalid sequence only one byte is skipped, so a valid character right behind a
    // broken lead byte is still found.
    i += valid ? length : 1;
  }
  return points;
}

// Includes U+FFFD, so undecodable bytes and a replacement character in the source both end as "_".
// Line breaks and tabs fall in these ranges too, which is why visible() handles them first.
bool hides_or_reorders(char32_t point) {
  return point < 0x20 || point == 0x7F || (point >= 0x80 && point < 0xA0) || point == 0xAD ||
         point == 0x061C || point == 0x180E || (point >= 0x200B && point <= 0x200F) ||
         (point >= 0x202A && point <= 0x202E) || (point >= 0x2060 && point <= 0x206F) ||
         point == 0xFEFF || (point >= 0xFFF9 && point <= 0xFFFB) || point == kReplacement;
}

bool line_break(char32_t point) {
  return point == U'\n' || point == U'\r' || point == 0x2028 || point == 0x2029;
}

// Expects a valid code point; code_points() lets no others through.
void append_utf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

// The points with every line break as one '\n' (or '_' when only one line is shown) and
// every hiding or reordering character as '_'.
std::vector<char32_t> visible(std::vector<char32_t> points, bool lines) {
  std::vector<char32_t> shown;
  shown.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    char32_t point = points[i];
    if (line_break(point)) {
      // "\r\n" is one break.
      if (point == U'\r' && i + 1 < points.size() && points[i + 1] == U'\n') ++i;
      shown.push_back(lines ? U'\n' : U'_');
      continue;
    }
    if (point == U'\t') point = U' ';
    shown.push_back(hides_or_reorders(point) ? U'_' : point);
  }
  return shown;
}

}  // namespace

std::string shown_text(std::string_view text, const ShownTextLimits& limits) {
  // With a single line no '\n' survives this call, so the loop below finds nothing to cut.
  std::vector<char32_t> points = visible(code_points(text), limits.max_lines > 1);
  // Only the first lines: the rest would push the shell's own words out of view.
  std::size_t lines = 1;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i] != U'\n') continue;
    // With max_lines 2, "a\nb\nc" passes the first break and is cut at the second, giving "a\nb…".
    if (++lines > limits.max_lines) {
      points.resize(i);
      points.push_back(kEllipsis);
      break;
    }
  }
  const std::size_t room = limits.max_characters;
  if (points.size() > room && room >= 2) {
    if (limits.cut == ShownTextLimits::Cut::kMiddle) {
      // With room for 10, the tail is 3 and the head 6, which with the ellipsis makes exactly 10.
      const std::size_t tail = room / 3;
      const std::size_t head = room - 1 - tail;
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(head),
                   points.end() - static_cast<std::ptrdiff_t>(tail));
      points.insert(points.begin() + static_cast<std::ptrdiff_t>(head), kEllipsis);
    } else {
      // One place is given up for the ellipsis, so the result still fits the room.
      points.resize(room - 1);
      points.push_back(kEllipsis);
    }
  } else if (points.size() > room) {
    // With room for 0 or 1 characters the text is simply cut, without an ellipsis.
    points.resize(room);
  }
  std::string shown;
  shown.reserve(points.size());
  for (char32_t point : points) append_utf8(shown, point);
  return shown;
}

}  // namespace velmo::shell
