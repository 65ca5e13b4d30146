// The notification sound names a page may ask for, and what each becomes on the desktop.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace velmo::notify {

// "Default" asks for the desktop's own default notification sound.
inline constexpr std::string_view kDefaultSoundName = "Default";

struct ListedSound {
  std::string_view name;            // as the page writes it; matched exactly, case included
  bool looping;                     // a Windows "Looping." sound event (alarms and calls)
  std::string_view freedesktop_id;  // the freedesktop sound theme's name for the same event
};

std::span<const ListedSound> listed_sounds();
// Exact, case-sensitive lookup; nothing for an unlisted name.
std::optional<ListedSound> find_listed_sound(std::string_view name);

// What a freedesktop notification carries for a sound name: silence (none or an unlisted
// name), the server's default sound, or a named theme sound.
struct FreedesktopSound {
  enum class Kind { kSilent, kServerDefault, kNamed };
  Kind kind;
  std::string_view name;  // set for kNamed
};
FreedesktopSound freedesktop_sound(std::optional<std::string_view> sound_name);

}  // namespace velmo::notify
