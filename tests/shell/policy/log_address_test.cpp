#include "shell/policy/log_address.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velmo::shell {
namespace {

TEST(LogAddress, KeepsSchemeAndHostOnly) {
  struct Case {
    std::string_view address;
    std::string_view logged;
  };
  const Case cases[] = {
      {"https://sso.example.com/callback?code=one-time-code&state=s#t", "https://sso.example.com"},
      {"https://user:secret@app.velmo.work:8443/login", "https://app.velmo.work:8443"},
      {"https://app.velmo.work:443/", "https://app.velmo.work"},
      {"velmo://localhost/index.html?x=1", "velmo://localhost"},
      {"data:text/html,<p>secret</p>", "data:"},
      {"mailto:someone@example.com?subject=code", "mailto:"},
      {"", "(an address that does not parse)"},
      {"https://[", "(an address that does not parse)"},
  };
  for (const auto& c : cases) EXPECT_EQ(address_for_log(c.address), c.logged) << c.address;
}

}  // namespace
}  // namespace velmo::shell
