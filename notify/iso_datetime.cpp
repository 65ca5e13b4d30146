/*
 * Checks a date-time by walking the text once, left to right. The helpers share one position and
 * move it past what they accept, so they must run in the order of the text, and the first refusal
 * ends the check. Nothing may follow the offset.
 */
#include "notify/iso_datetime.h"

#include <cstddef>

namespace velmo::notify {
namespace {

// Reads exactly `width` digits at `pos` and checks them against [low, high].
bool read_number(std::string_view text, std::size_t& pos, std::size_t width, int low, int high,
                 int* out = nullptr) {
  if (pos + width > text.size()) return false;
  int value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += width;
  // Written before the range check, so the caller may use it only after a true result.
  if (out) *out = value;
  return value >= low && value <= high;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// The month must already be 1 to 12, as it indexes the table. February has 29 days in 2000 but 28
// in 1900.
int days_in_month(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool is_iso_datetime_with_offset(std::string_view text) {
  std::size_t pos = 0;
  int year = 0;
  int month = 0;
  int day = 0;
  // The day is compared with its month only after year and month have passed. Second 60 is
  // refused.
  if (!read_number(text, pos, 4, 0, 9999, &year) || !expect(text, pos, '-') ||
      !read_number(text, pos, 2, 1, 12, &month) || !expect(text, pos, '-') ||
      !read_number(text, pos, 2, 1, 31, &day) || day > days_in_month(year, month) ||
      !expect(text, pos, 'T') || !read_number(text, pos, 2, 0, 23) || !expect(text, pos, ':') ||
      !read_number(text, pos, 2, 0, 59) || !expect(text, pos, ':') ||
      !read_number(text, pos, 2, 0, 59)) {
    return false;
  }
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t digits_start = ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    // A fraction may have any number of digits, but a bare point is refused.
    if (pos == digits_start) return false;
  }
  if (pos < text.size() && text[pos] == 'Z') return pos + 1 == text.size();
  if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
  ++pos;
  return read_number(text, pos, 2, 0, 23) && expect(text, pos, ':') &&
         read_number(text, pos, 2, 0, 59) && pos == text.size();
}

}  // namespace velmo::notify
