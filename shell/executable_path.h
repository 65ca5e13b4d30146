// The running executable's full path, as the platform finds it; each backend implements it.
#pragma once

#include <expected>
#include <string>

namespace velmo::shell {

// UTF-8; fails with a readable reason when the platform cannot say.
std::expected<std::string, std::string> running_executable_path();

}  // namespace velmo::shell
