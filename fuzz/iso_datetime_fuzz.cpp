// The "at" schedule's date-time check against the profile written out from its header: the
// shape "YYYY-MM-DDTHH:MM:SS", an optional "." and one or more digits, then "Z" or "+HH:MM" /
// "-HH:MM"; a day that the calendar (std::chrono) has, hours to 23, minutes and seconds to 59.
// An accepted text is accepted with the other forms of its offset too.
#include <chrono>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "notify/iso_datetime.h"

namespace {

using velmo::fuzz::require;
using velmo::notify::is_iso_datetime_with_offset;

bool digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return false;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

int number(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// Where the offset starts, or npos when the text is not of the profile.
std::size_t offset_start(std::string_view text) {
  constexpr std::string_view kShape = "0000-00-00T00:00:00";
  if (text.size() < kShape.size()) return std::string_view::npos;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] == '0' ? !digits(text, i, 1) : text[i] != kShape[i]) {
      return std::string_view::npos;
    }
  }
  const std::chrono::year_month_day date{std::chrono::year(number(text, 0, 4)),
                                         std::chrono::month(number(text, 5, 2)),
                                         std::chrono::day(number(text, 8, 2))};
  if (!date.ok() || number(text, 11, 2) > 23 || number(text, 14, 2) > 59 ||
      number(text, 17, 2) > 59) {
    return std::string_view::npos;
  }
  std::size_t at = kShape.size();
  if (at < text.size() && text[at] == '.') {
    const std::size_t first = ++at;
    while (digits(text, at, 1)) ++at;
    if (at == first) return std::string_view::npos;
  }
  return at;
}

bool of_profile(std::string_view text) {
  const std::size_t at = offset_start(text);
  if (at == std::string_view::npos) return false;
  const std::string_view offset = text.substr(at);
  if (offset == "Z") return true;
  return offset.size() == 6 && (offset[0] == '+' || offset[0] == '-') && digits(offset, 1, 2) &&
         offset[3] == ':' && digits(offset, 4, 2) && number(offset, 1, 2) <= 23 &&
         number(offset, 4, 2) <= 59;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = velmo::fuzz::as_text(data, size);
  const bool accepted = is_iso_datetime_with_offset(text);
  require(accepted == of_profile(text), "exactly the texts of the profile are accepted");
  if (accepted) {
    const std::string local(text.substr(0, offset_start(text)));
    for (const char* offset : {"Z", "+00:00", "-23:59", "+14:00"}) {
      require(is_iso_datetime_with_offset(local + offset), "any offset of the profile is read");
    }
  }
  return 0;
}
