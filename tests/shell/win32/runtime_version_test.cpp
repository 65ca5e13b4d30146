#include "shell/win32/runtime_version.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velmo::shell::win32 {
namespace {

TEST(RuntimeVersion, OlderThanTheMinimum) {
  const struct {
    std::wstring_view available;
    bool older;
  } cases[] = {
      {L"131.0.2903.40", false},
      {L"131.0.2903.41", false},
      {L"131.0.2904.0", false},
      {L"132.0.0.0", false},
      {L"1000.0.0.0", false},
      {L"132.0.2957.11 beta", false},  // a preview channel names itself after a space
      {L"131.0.2903.39", true},
      {L"131.0.2902.99", true},
      {L"130.9.9999.9999", true},
      {L"86.0.616.0", true},  // compared as numbers, not as text
      {L"131.0.2903.39 dev", true},
      {L"", true},
      {L"131.0.2903", true},  // not a version: nothing known to work
      {L"131.0.2903.40.1", true},
      {L"131..2903.40", true},
      {L"v131.0.2903.40", true},
      {L"99999999999.0.0.0", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runtime_older_than(c.available, kMinimumRuntimeVersion), c.older)
        << std::wstring(c.available).c_str();
  }
}

}  // namespace
}  // namespace velmo::shell::win32
