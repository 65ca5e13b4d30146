// One way in which a command may be called.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "support/glob/glob.h"
#include "support/url/url_pattern.h"

namespace velmo::access {

struct LocalGrant {};
struct RemoteGrant {
  std::string pattern_source;
  // Compiled once at start and shared, read-only, by every copy of the grant.
  std::shared_ptr<const url::UrlPattern> pattern;
};
using GrantContext = std::variant<LocalGrant, RemoteGrant>;

struct CommandGrant {
  GrantContext context;
  std::vector<support::Glob> window_patterns;
  std::vector<support::Glob> webview_patterns;
  std::optional<std::uint64_t> scope_key;
};

}  // namespace velmo::access
