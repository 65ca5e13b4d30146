/*
 * Escapes in one pass over the input, so the ampersand of an entity it has just written is never
 * escaped again.
 */
#include "notify/body_markup.h"

namespace velmo::notify {

std::string escape_body_markup(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>') {
      escaped += "&gt;";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace velmo::notify
