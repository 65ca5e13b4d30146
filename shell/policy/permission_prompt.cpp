#include "shell/policy/permission_prompt.h"

#include <algorithm>
#include <vector>

namespace velmo::shell {
namespace {

std::string_view wish(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::kMicrophone:
      return "use your microphone";
    case PermissionKind::kCamera:
      return "use your camera";
    case PermissionKind::kGeolocation:
      return "know your location";
    case PermissionKind::kNotifications:
      return "show notifications";
    case PermissionKind::kScreenCapture:
      return "share your screen";
    case PermissionKind::kUnknown:
    case PermissionKind::kOther:
      break;
  }
  return "use a feature of this computer";
}

}  // namespace

std::string permission_question(std::string_view origin, std::span<const PermissionKind> kinds,
                                Asker asker) {
  std::vector<PermissionKind> asked(kinds.begin(), kinds.end());
  // Camera before microphone, as people say it.
  const auto rank = [](PermissionKind kind) { return kind == PermissionKind::kCamera ? 0 : 1; };
  std::ranges::stable_sort(asked, {}, rank);
  std::string text = std::string(origin) +
                     (asker == Asker::kPageOrEmbedded ? " or a page it embeds" : "") + " wants to ";
  if (asked.size() == 2 && asked[0] == PermissionKind::kCamera &&
      asked[1] == PermissionKind::kMicrophone) {
    return text + "use your camera and microphone";
  }
  for (std::size_t i = 0; i < asked.size(); ++i) {
    if (i > 0) text += i + 1 == asked.size() ? " and " : ", ";
    text += wish(asked[i]);
  }
  if (asked.empty()) text += wish(PermissionKind::kUnknown);
  return text;
}

}  // namespace velmo::shell

namespace velmo::shell {

bool grant_outlives_page(std::string_view page, const WindowScope& scope) {
  return page_scope(scope, page) == PageScope::kInScope;
}

bool prompt_takes_answers(std::chrono::steady_clock::duration visible_for) {
  return visible_for >= kPromptArmDelay;
}

bool key_restarts_arm_delay(bool armed, bool prompt_has_focus) {
  return !(armed && prompt_has_focus);
}

PromptPlace prompt_place(std::optional<double> pointer_y, int prompt_height) {
  if (!pointer_y) return PromptPlace::kAbove;
  // Above, the prompt covers the page's top rows (the page moves down under it); below, its
  // bottom rows.
  const double reach = prompt_height + kPromptPointerMargin;
  if (*pointer_y >= reach) return PromptPlace::kAbove;
  // The pointer is in the top rows: below is the far end of the page from it.
  return PromptPlace::kBelow;
}

}  // namespace velmo::shell
