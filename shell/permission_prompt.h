// The question the window puts to the user when a page asks for a permission that is not
// granted by itself.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shell/permission.h"

namespace velmo::shell {

// "<origin> wants to use your camera and microphone". `origin` is the shown form of the
// requesting page's origin (navigation_scope's shown_origin).
std::string permission_question(std::string_view origin, std::span<const PermissionKind> kinds);

}  // namespace velmo::shell
