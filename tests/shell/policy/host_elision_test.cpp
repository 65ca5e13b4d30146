// The origin bar's host: a look-alike's start goes, its registrable domain always stays.
#include "shell/policy/host_elision.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velmo::shell {
namespace {

TEST(HostElision, AHostTooLongLosesLabelsFromItsStartNeverItsDomain) {
  struct Case {
    const char* what;
    std::string_view host;
    std::string_view domain;
    std::size_t budget;
    std::string_view shown;
  };
  const Case cases[] = {
      {"fits", "app.velmo.work.evil.example", "evil.example", 48, "app.velmo.work.evil.example"},
      {"fits exactly", "abc.example", "abc.example", 11, "abc.example"},
      {"whole labels from the start", "app.velmo.work.evil.example", "evil.example", 20,
       "…work.evil.example"},
      {"only the domain fits", "app.velmo.work.evil.example", "evil.example", 14, "…evil.example"},
      {"the domain even when it alone is too long", "app.velmo.work.evil.example", "evil.example",
       5, "…evil.example"},
      {"a suffix of two labels", "velmo.work.login.evil.co.uk", "evil.co.uk", 18,
       "…login.evil.co.uk"},
      {"the port stays", "app.velmo.work.evil.example:8443", "evil.example", 24,
       "…work.evil.example:8443"},
      {"no registrable domain: the whole name", "a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p", "", 10,
       "a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p"},
      {"a domain that is not the name's end says nothing", "a.very.long.host.example",
       "other.example", 10, "a.very.long.host.example"},
      {"nor one that ends inside a label", "a.very.long.notevil.example", "evil.example", 15,
       "a.very.long.notevil.example"},
      {"an IPv6 address", "[2001:db8::1]:8443", "", 5, "[2001:db8::1]:8443"},
      {"hidden characters shown", "app\u202E.evil.example", "evil.example", 48,
       "app_.evil.example"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown_host(c.host, c.domain, c.budget), c.shown) << c.what;
  }
}

TEST(HostElision, TheNameOfAHostAndWhetherItIsAnAddress) {
  const std::pair<std::string_view, std::string_view> names[] = {
      {"evil.example:8443", "evil.example"},
      {"evil.example", "evil.example"},
      {"[::1]:8443", ""},
  };
  for (const auto& [host, name] : names) EXPECT_EQ(host_name(host), name) << host;
  const std::pair<std::string_view, bool> addresses[] = {
      {"127.0.0.1", true},     {"::1", true},        {"2001:db8::1", true}, {"localhost", false},
      {"evil.example", false}, {"1.example", false}, {"", false},
  };
  for (const auto& [name, address] : addresses) EXPECT_EQ(is_ip_address(name), address) << name;
}

}  // namespace
}  // namespace velmo::shell
