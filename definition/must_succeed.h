// The fatal message for a build step over constant data that returned an error: the
// constants are wrong, which no run can repair.
#pragma once

#include <string>
#include <string_view>

namespace velmo::definition {

inline std::string expected_success_message(std::string_view error) {
  return "an operation expected to succeed returned an error: " + std::string(error);
}

}  // namespace velmo::definition
