// Checks the date-time text of an "at" schedule: ISO 8601 with a UTC offset, in the
// profile that JavaScript's Date.prototype.toISOString and most services write
// ("2026-07-11T09:30:00.000Z", "2026-07-11T11:30:00+02:00").
#pragma once

#include <string_view>

namespace velmo::notify {

bool is_iso_datetime_with_offset(std::string_view text);

}  // namespace velmo::notify
