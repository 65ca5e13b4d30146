/*
 * Runs the checks that change nothing first and takes the gesture last, so a request refused
 * earlier leaves it unused.
 */
#include "shell/policy/page_launch.h"

#include "shell/policy/navigation_scope.h"

namespace velmo::shell {

std::optional<std::string_view> launch_refusal(LaunchTarget target, std::string_view destination,
                                               bool by_user, GestureGate& gestures) {
  // A kDesktopHandler address is not examined here; decide_navigation has picked it.
  if (target == LaunchTarget::kBrowser &&
      decide_new_window(destination) != NewWindowVerdict::kOpenInBrowser) {
    return "only web addresses open in the browser";
  }
  if (!by_user) return "not asked for by the user";
  if (!gestures.take(true)) return "one per click or key press of the user";
  return std::nullopt;
}

}  // namespace velmo::shell
