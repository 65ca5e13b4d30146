// A host's registrable domain by the Public Suffix List built into the cross-built libpsl.
#include "shell/win32/registrable_domain.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velmo::shell::win32 {
namespace {

TEST(RegistrableDomain, ByThePublicSuffixList) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"app.velmo.work.evil.example", "evil.example"},  // an unlisted name: its last label
      {"login.evil.co.uk", "evil.co.uk"},               // under a two-label suffix
      {"evil.co.uk", "evil.co.uk"},
      {"someone.github.io", "someone.github.io"},  // a private suffix of the list
      {"co.uk", ""},                               // a public suffix itself
      {"127.0.0.1", ""},
      {"", ""},
  };
  for (const auto& [host, domain] : cases) EXPECT_EQ(registrable_domain(host), domain) << host;
}

}  // namespace
}  // namespace velmo::shell::win32
