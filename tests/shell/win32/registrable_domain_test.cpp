// A host's registrable domain by the Public Suffix List built into the cross-built libpsl.
#include "shell/win32/registrable_domain.h"

#include <gtest/gtest.h>

#include "tests/shell/registrable_domain_cases.h"

namespace velmo::shell::win32 {
namespace {

TEST(RegistrableDomain, ByThePublicSuffixList) {
  for (const auto& [host, domain] : kRegistrableDomainCases) {
    EXPECT_EQ(registrable_domain(host), domain) << host;
  }
}

}  // namespace
}  // namespace velmo::shell::win32
