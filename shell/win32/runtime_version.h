// The WebView2 runtime version the SDK we compile against needs, and the comparison of the
// version an installed runtime reports with it.
#pragma once

#include <string_view>

namespace velmo::shell::win32 {

// The lowest runtime version whose interfaces the SDK we compile against declares.
inline constexpr std::wstring_view kMinimumRuntimeVersion = L"131.0.2903.40";

// True when `available` (as GetAvailableCoreWebView2BrowserVersionString reports it: four
// numbers, and after a space the channel of a preview runtime, "132.0.2957.11 beta") is lower
// than `minimum`. A text that is not such a version counts as older: nothing known to work.
bool runtime_older_than(std::wstring_view available, std::wstring_view minimum);

}  // namespace velmo::shell::win32
