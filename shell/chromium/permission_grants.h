// The grants that need no prompt: microphone, camera and notifications for the service's own
// origin only. The browser's permission settings are first denied for every origin, then
// granted for the service, so no other page holds them without asking.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/chromium/devtools_session.h"
#include "shell/policy/permission.h"

namespace velmo::shell::chromium {

// The kind's name in the browser's permission descriptors; absent for a kind this backend
// does not grant this way.
std::optional<std::string_view> permission_name(PermissionKind kind);

using GrantsHandler = std::function<void(std::expected<void, std::string>)>;

// `done` runs once, when every answer has come: with the first refusal, or success.
void grant_service_permissions(DevToolsSession& devtools, const std::string& service_origin,
                               std::span<const PermissionKind> kinds, GrantsHandler done);

}  // namespace velmo::shell::chromium
