/*
 * Translates the sound names a page may send into freedesktop theme sounds through one constant
 * table. Its rows share four theme names, so "Alarm" and "Alarm10" sound the same there. Missing
 * and default names are settled before the table is searched.
 */
#include "notify/sound_table.h"

#include <algorithm>
#include <array>

namespace velmo::notify {
namespace {

constexpr std::string_view kInstantMessage = "message-new-instant";
constexpr std::string_view kEmail = "message-new-email";
constexpr std::string_view kAlarm = "alarm-clock-elapsed";
constexpr std::string_view kCall = "phone-incoming-call";

// Keep the size equal to the number of rows: a spare entry would have an empty name, which a
// lookup of an empty string would match.
constexpr std::array<ListedSound, 24> kSounds{{
    {"IM", false, kInstantMessage},  {"Mail", false, kEmail},   {"Reminder", false, kAlarm},
    {"SMS", false, kInstantMessage}, {"Alarm", true, kAlarm},   {"Alarm2", true, kAlarm},
    {"Alarm3", true, kAlarm},        {"Alarm4", true, kAlarm},  {"Alarm5", true, kAlarm},
    {"Alarm6", true, kAlarm},        {"Alarm7", true, kAlarm},  {"Alarm8", true, kAlarm},
    {"Alarm9", true, kAlarm},        {"Alarm10", true, kAlarm}, {"Call", true, kCall},
    {"Call2", true, kCall},          {"Call3", true, kCall},    {"Call4", true, kCall},
    {"Call5", true, kCall},          {"Call6", true, kCall},    {"Call7", true, kCall},
    {"Call8", true, kCall},          {"Call9", true, kCall},    {"Call10", true, kCall},
}};

}  // namespace

std::span<const ListedSound> listed_sounds() { return kSounds; }

std::optional<ListedSound> find_listed_sound(std::string_view name) {
  const auto found =
      std::ranges::find_if(kSounds, [name](const ListedSound& s) { return s.name == name; });
  if (found == kSounds.end()) return std::nullopt;
  return *found;
}

FreedesktopSound freedesktop_sound(std::optional<std::string_view> sound_name) {
  using Kind = FreedesktopSound::Kind;
  if (!sound_name) return {Kind::kSilent, {}};
  // "Default" has no row in the table, so without this test it would end in silence.
  if (*sound_name == kDefaultSoundName) return {Kind::kServerDefault, {}};
  if (const auto listed = find_listed_sound(*sound_name)) {
    // The returned view points at a string literal and outlives the local copy of the row.
    return {Kind::kNamed, listed->freedesktop_id};
  }
  return {Kind::kSilent, {}};
}

}  // namespace velmo::notify
