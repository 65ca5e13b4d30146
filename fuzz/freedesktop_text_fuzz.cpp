// What reaches libnotify for a notification, on any title and body: the whole text, with no
// NUL to cut its C strings short and nothing D-Bus would refuse, and otherwise the page's text.
// GLib's own repair (g_utf8_make_valid, which also replaces each NUL) is the second reading.
#include <glib.h>

#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "notify/freedesktop_text.h"

namespace {

using velmo::fuzz::require;

std::string glib_repaired(std::string_view text) {
  gchar* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string copy(repaired);
  g_free(repaired);
  return copy;
}

// The body as the server reads it back from its markup: &amp; &lt; &gt; undone.
std::string unescaped(std::string_view markup) {
  std::string text;
  for (std::size_t i = 0; i < markup.size();) {
    bool replaced = false;
    for (const auto& [entity, character] :
         {std::pair{std::string_view("&amp;"), '&'}, std::pair{std::string_view("&lt;"), '<'},
          std::pair{std::string_view("&gt;"), '>'}}) {
      if (markup.substr(i, entity.size()) == entity) {
        text += character;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) text += markup[i++];
  }
  return text;
}

void check_whole(const std::string& sent) {
  require(sent.find('\0') == std::string::npos, "no NUL reaches libnotify");
  require(g_utf8_validate(sent.data(), static_cast<gssize>(sent.size()), nullptr),
          "what reaches libnotify is UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte: the title's length; the rest after the title is the body.
  std::string_view rest = velmo::fuzz::as_text(data + 1, size - 1);
  const std::string_view title = rest.substr(0, data[0]);
  const std::string_view body = rest.substr(title.size());

  velmo::notify::NotificationRequest request;
  request.title = std::string(title);
  request.body = std::string(body);
  const auto text = velmo::notify::freedesktop_text(request);
  check_whole(text.summary);
  check_whole(text.body);
  require(text.summary == glib_repaired(title), "the summary is the title, repaired as GLib does");
  require(text.body.find_first_of("<>") == std::string::npos, "the body holds no markup");
  require(unescaped(text.body) == glib_repaired(body),
          "the body reads back as the page's body, repaired as GLib does");
  if (g_utf8_validate(title.data(), static_cast<gssize>(title.size()), nullptr)) {
    require(text.summary == title, "a title GLib calls valid goes unchanged");
  }
  return 0;
}
