// Notification text made fit for where it goes. A page may send any JSON string, so a title can
// hold a NUL ("\u0000") or characters that an XML document may not carry. Each such character,
// and each byte that does not belong to well-formed UTF-8, becomes U+FFFD: the text after it
// still arrives, and the destination takes the whole text instead of refusing it.
#pragma once

#include <string>
#include <string_view>

namespace velmo::notify {

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// For freedesktop notification servers: D-Bus strings, and the C strings libnotify takes, end
// at a NUL, and D-Bus refuses a string that is not UTF-8.
std::string without_nul(std::string_view text);

// For XML 1.0 documents (the Windows toast): only tab, line feed, carriage return,
// U+0020 to U+D7FF, U+E000 to U+FFFD and U+10000 to U+10FFFF remain.
std::string xml_characters_only(std::string_view text);

}  // namespace velmo::notify
