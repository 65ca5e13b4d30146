/*
 * Sends a denied-then-granted pair of settings for each kind that has a name, and reports one
 * result when the last answer is in. The commands share one heap record that counts the answers
 * still due and keeps the first failure; their callbacks hold it by shared pointer, so it outlives
 * the call that made it.
 */
#include "shell/chromium/permission_grants.h"

#include <memory>
#include <utility>

#include "shell/chromium/devtools_methods.h"

namespace velmo::shell::chromium {
namespace {

struct Grants {
  std::size_t waiting = 1;  // held while the commands are sent
  std::optional<std::string> failure;
  GrantsHandler done;
};

void settle(Grants& grants) {
  // Two nameable kinds make four commands, so waiting climbs from 1 to 5; four answers and the
  // sender's own release bring it back to 0.
  if (--grants.waiting > 0) return;
  if (auto done = std::exchange(grants.done, nullptr)) {
    if (grants.failure) return done(std::unexpected(*grants.failure));
    done({});
  }
}

}  // namespace

std::optional<std::string_view> permission_name(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::kMicrophone:
      return "microphone";
    case PermissionKind::kCamera:
      return "camera";
    case PermissionKind::kNotifications:
      return "notifications";
    default:
      return std::nullopt;
  }
}

void grant_service_permissions(DevToolsSession& devtools, const std::string& service_origin,
                               std::span<const PermissionKind> kinds, GrantsHandler done) {
  auto grants = std::make_shared<Grants>();
  grants->done = std::move(done);
  const auto set = [&](std::string_view name, std::string_view setting,
                       const std::optional<std::string>& origin) {
    nlohmann::json params = {{"permission", {{"name", name}}}, {"setting", setting}};
    if (origin) params["origin"] = *origin;
    // Counted before sending, so an answer that came during send could not bring the count to zero
    // early.
    ++grants->waiting;
    devtools.send(devtools::experimental::kBrowserSetPermission, std::move(params),
                  [grants, what = std::string(name)](CommandResult result) {
                    if (!result && !grants->failure) {
                      grants->failure =
                          "setting the " + what + " permission: " + result.error().message;
                    }
                    settle(*grants);
                  });
  };
  for (const auto kind : kinds) {
    const auto name = permission_name(kind);
    if (!name) {
      // A kind without a name fails the whole result, yet the remaining kinds are still sent.
      if (!grants->failure) grants->failure = "a permission this backend does not grant";
      continue;
    }
    // In this order: the browser applies one session's commands as sent.
    set(*name, "denied", std::nullopt);
    set(*name, "granted", service_origin);
  }
  // Gives up the sender's hold; with no kinds at all, done runs here with success, before the
  // function returns.
  settle(*grants);
}

}  // namespace velmo::shell::chromium
