/*
 * Fills the placeholder in the built-in page script with a JavaScript boolean literal, working on
 * a copy so that the template itself stays unchanged.
 */
#include "notify/page_script.h"

#include "notify/page_script_js.h"

namespace velmo::notify {

std::string_view page_script_template() { return kNotificationPageScriptTemplate; }

std::string notification_page_script(bool windows) {
  std::string script(kNotificationPageScriptTemplate);
  if (const auto at = script.find(kWindowsPlaceholder); at != std::string::npos) {
    script.replace(at, kWindowsPlaceholder.size(), windows ? "true" : "false");
  }
  return script;
}

}  // namespace velmo::notify
