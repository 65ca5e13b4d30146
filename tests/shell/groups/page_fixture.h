// What the tests of the pages' state share: the frames' origins, a resource of a kind of its
// own, and a responder that keeps the answers of a channel's fetch.
#pragma once

#include <expected>
#include <string_view>
#include <utility>

#include "command/command_group.h"
#include "shell/groups/resource_table.h"

namespace velmo::shell {

// The origin of the frames that open the channels, as the engine reports it.
inline constexpr std::string_view kOrigin = "velmo://localhost";
inline constexpr std::string_view kForeign = "https://evil.example";

class Thing final : public Resource {
 public:
  std::string_view kind() const override { return "thing"; }
};

struct Fetched {
  int answers = 0;
  CommandResult last = std::unexpected("none");
  Responder responder() {
    return [this](CommandResult result) {
      ++answers;
      last = std::move(result);
    };
  }
};

}  // namespace velmo::shell
