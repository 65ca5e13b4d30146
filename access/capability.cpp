#include "access/capability.h"

namespace velmo::access {

std::vector<Capability> workspace_capabilities(std::string_view service_host) {
  // Local grants come before remote ones, so the notification commands resolve to
  // [Local, Remote] in that order.
  return {
      Capability{.identifier = "local",
                 .windows = {"main"},
                 .local = true,
                 .permissions = {"core:default", "notification:default"}},
      Capability{.identifier = "service",
                 .windows = {"main"},
                 .remote_urls = {"https://" + std::string(service_host) + "/*"},
                 .permissions = {"notification:default"}},
  };
}

}  // namespace velmo::access
