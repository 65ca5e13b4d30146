// A host's registrable domain by the installed Public Suffix List.
#include "shell/gtk/registrable_domain.h"

#include <gtest/gtest.h>

#include "tests/shell/registrable_domain_cases.h"

namespace velmo::shell::gtk {
namespace {

TEST(RegistrableDomain, ByThePublicSuffixList) {
  for (const auto& [host, domain] : kRegistrableDomainCases) {
    EXPECT_EQ(registrable_domain(host), domain) << host;
  }
}

}  // namespace
}  // namespace velmo::shell::gtk
