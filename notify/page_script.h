// The script that replaces window.Notification in every page (notify/page_script.js, built
// into the executable).
#pragma once

#include <string>
#include <string_view>

namespace velmo::notify {

// The script as built in, holding the placeholder once.
inline constexpr std::string_view kWindowsPlaceholder = "__TEMPLATE_windows__";
std::string_view page_script_template();

// The script with the placeholder replaced by `windows` ("true" or "false").
std::string notification_page_script(bool windows);

}  // namespace velmo::notify
