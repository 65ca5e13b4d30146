// Whether a page may hand an address to another program of the desktop: a new window to the
// user's default browser, a clicked mail address to the mail program. Each needs a request the
// engine calls the user's and an unused gesture of the user (gesture_gate.h): a script alone
// may not launch a program, nor launch one again and again. The same on every platform; what
// counts as a gesture is the backend's (a key or button press in the page on Linux, the
// session's input on Windows).
#pragma once

#include <optional>
#include <string_view>

#include "shell/policy/gesture_gate.h"

namespace velmo::shell {

enum class LaunchTarget {
  kBrowser,         // a page's new-window request (window.open, target=_blank)
  kDesktopHandler,  // a navigation decide_navigation hands to the desktop (mailto:)
};

// Why the request is refused, for the log line "... refused: <why>"; nothing when it goes
// ahead, which uses up the gesture. `by_user`: the engine says the request came from the user.
// Only web addresses open in the browser.
std::optional<std::string_view> launch_refusal(LaunchTarget target, std::string_view destination,
                                               bool by_user, GestureGate& gestures);

}  // namespace velmo::shell
