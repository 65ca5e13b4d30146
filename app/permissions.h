// Which permission requests the main web view grants without asking the user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/policy/permission.h"

namespace velmo::app {

// Origins whose pages get microphone, camera and notifications without a prompt: the
// workspace service ("https://" + host) and the shell's own local origin. Serialised origins.
struct TrustedOrigins {
  std::vector<std::string> origins;
};

// Microphone, camera and notifications are allowed for trusted origins; every other kind,
// and every other origin, is left to the engine's own handling.
shell::PermissionDecision auto_grant_permissions(shell::PermissionKind kind,
                                                 std::string_view requesting_origin,
                                                 const TrustedOrigins& trusted);

}  // namespace velmo::app
