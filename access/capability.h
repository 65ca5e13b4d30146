// A capability: a list of permissions granted to windows and web views for local pages
// and/or remote pages matching URL patterns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmo::access {

struct Capability {
  std::string identifier = {};
  std::vector<std::string> windows = {};      // window label globs
  std::vector<std::string> webviews = {};     // web view label globs
  bool local = false;                         // grants to the shell's own pages
  std::vector<std::string> remote_urls = {};  // URL Pattern constructor strings
  std::vector<std::string> permissions = {};  // "group:name" references into the catalogue
};

// The workspace's capabilities for window "main": the core default set for local pages,
// and the notification default set for local pages and for "https://" + service_host + "/*".
// `service_host` is a host, optionally with ":port" ("app.velmo.work", "localhost:8443").
std::vector<Capability> workspace_capabilities(std::string_view service_host);

}  // namespace velmo::access
