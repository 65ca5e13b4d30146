// A permission request of a page, in the engine-independent form the application decides on.
#pragma once

#include <functional>
#include <string_view>

namespace velmo::shell {

enum class PermissionKind {
  kUnknown,
  kMicrophone,
  kCamera,
  kGeolocation,
  kNotifications,
  kScreenCapture,
  kOther,
};

enum class PermissionDecision {
  kAllow,          // grant without a prompt
  kEngineDefault,  // leave the request to the engine's own handling
};

// `origin` is the requesting page's origin as the engine reports it ("https://host:port").
using PermissionHandler =
    std::function<PermissionDecision(PermissionKind kind, std::string_view origin)>;

}  // namespace velmo::shell
