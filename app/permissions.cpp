#include "app/permissions.h"

#include <algorithm>
#include <string>

#include "support/url/url.h"

namespace velmo::app {
namespace {

bool is_auto_granted_kind(shell::PermissionKind kind) {
  using enum shell::PermissionKind;
  return kind == kMicrophone || kind == kCamera || kind == kNotifications;
}

}  // namespace

shell::PermissionDecision auto_grant_permissions(shell::PermissionKind kind,
                                                 std::string_view requesting_origin,
                                                 const TrustedOrigins& trusted) {
  if (!is_auto_granted_kind(kind)) return shell::PermissionDecision::kEngineDefault;
  auto requester = url::parse(requesting_origin);
  if (!requester) return shell::PermissionDecision::kEngineDefault;
  // Scheme, host and port are compared on parsed URLs, so "https://host" and
  // "https://host:443/" agree; the shell's own custom scheme has no serialisable origin.
  // An address with a user name or password is nobody's origin.
  if (!requester->username().empty() || !requester->password().empty()) {
    return shell::PermissionDecision::kEngineDefault;
  }
  const bool trusted_origin = std::ranges::any_of(trusted.origins, [&](const std::string& text) {
    auto candidate = url::parse(text);
    return candidate && candidate->scheme() == requester->scheme() &&
           candidate->hostname() == requester->hostname() && candidate->port() == requester->port();
  });
  return trusted_origin ? shell::PermissionDecision::kAllow
                        : shell::PermissionDecision::kEngineDefault;
}

}  // namespace velmo::app
