/*
 * Builds the toast document as one string, from the request's texts, its sound name and the
 * caller's launch value. toast_xml writes the fixed layout and sends the title and body through
 * toast_text, and the launch value through toast_attribute, which builds on it. The sound goes
 * through the table lookup instead, so only a listed name reaches the markup. Nothing is kept
 * between calls.
 */
#include "notify/toast_xml.h"

#include "notify/notification_text.h"
#include "notify/sound_table.h"

namespace velmo::notify {

// The view may point into the request's own sender_id, so the request must outlive it and stay
// unchanged.
std::string_view toast_sender_id(const NotificationRequest& request) {
  return request.sender_id ? std::string_view(*request.sender_id) : kFallbackSenderId;
}

std::string escape_xml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::optional<std::string> toast_audio_element(std::optional<std::string_view> sound_name) {
  // An absent name does not equal "Default", so it goes on to the silent element below, as an
  // unlisted name does.
  if (sound_name == kDefaultSoundName) return std::nullopt;
  const auto listed = sound_name ? find_listed_sound(*sound_name) : std::nullopt;
  if (!listed) return "<audio silent=\"true\" />";
  // Looping events play once: the element carries no loop attribute.
  const std::string_view prefix =
      listed->looping ? "ms-winsoundevent:Notification.Looping." : "ms-winsoundevent:Notification.";
  return "<audio src=\"" + std::string(prefix) + std::string(listed->name) + "\" />";
}

// Filtering comes first, so the escaping works on well-formed UTF-8 and its entities are added
// last.
std::string toast_text(std::string_view text) { return escape_xml(xml_characters_only(text)); }

std::string toast_attribute(std::string_view text) {
  std::string value;
  for (const char c : toast_text(text)) {
    switch (c) {
      // These references are added after toast_text has escaped the text; earlier, their ampersand
      // would itself become &amp;.
      case '\t':
        value += "&#9;";
        break;
      case '\n':
        value += "&#10;";
        break;
      case '\r':
        value += "&#13;";
        break;
      default:
        value += c;
    }
  }
  return value;
}

std::string toast_xml(const NotificationRequest& request, unsigned windows_major_version,
                      std::string_view launch) {
  const std::string_view toast_template =
      windows_major_version >= 7 ? "ToastGeneric" : "ToastText04";
  std::string xml = "<toast";
  if (!launch.empty()) xml += " launch=\"" + toast_attribute(launch) + "\"";
  xml += " duration=\"short\">\n";
  xml += "    <visual>\n";
  xml += "        <binding template=\"" + std::string(toast_template) + "\">\n";
  xml += "            <text id=\"1\">" + toast_text(request.title) + "</text>\n";
  // The second text stays empty and the body goes into the third, whichever template was picked.
  xml += "            <text id=\"2\"></text>\n";
  xml += "            <text id=\"3\">" + toast_text(request.body.value_or("")) + "</text>\n";
  xml += "        </binding>\n";
  xml += "    </visual>\n";
  const std::optional<std::string_view> sound =
      request.sound ? std::optional<std::string_view>(*request.sound) : std::nullopt;
  if (const auto audio = toast_audio_element(sound)) xml += "    " + *audio + "\n";
  xml += "</toast>";
  return xml;
}

}  // namespace velmo::notify
