// Who made a command call, as fixed by the shell when the call arrives.
#pragma once

#include <string>
#include <variant>

namespace velmo::access {

struct LocalOrigin {
  bool operator==(const LocalOrigin&) const = default;
};
struct RemoteOrigin {
  std::string url;  // the page URL (or origin) reported with the call
  bool operator==(const RemoteOrigin&) const = default;
};
using CallOrigin = std::variant<LocalOrigin, RemoteOrigin>;

}  // namespace velmo::access
