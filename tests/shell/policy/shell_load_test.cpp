/*
 * Checks how the shell tells its own page load from navigations that a page or server started. The
 * shell marks the address it is about to load with expect(), and take() is then asked about each
 * navigation. The first that matches uses up the mark, so the order of calls matters. Matching
 * relies on the comparison of parsed addresses, which is tested first.
 */
#include "shell/policy/shell_load.h"

#include <gtest/gtest.h>

namespace velmo::shell {
namespace {

TEST(SameAddress, ComparesTheParsedForms) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"https://host/a", "https://host/a", true},
      {"HTTPS://Host/a", "https://host/a", true},      // scheme and host fold to lower case
      {"https://host", "https://host/", true},         // the empty path is "/"
      {"https://host:443/a", "https://host/a", true},  // the scheme's default port
      {"https://host/a", "https://host/b", false},
      {"https://host/a?x", "https://host/a", false},
      {"https://host/a#x", "https://host/a", false},
      {"velmo://localhost/index.html", "velmo://localhost/index.html", true},
      {"not an address", "not an address", false},  // nothing parses: the same as nothing
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
    EXPECT_EQ(same_address(c.a, c.b), c.same);
    // The comparison must not depend on which address comes first.
    EXPECT_EQ(same_address(c.b, c.a), c.same);
  }
}

TEST(ShellLoad, OnlyTheFirstNavigationToTheExpectedAddressIsTheShells) {
  struct Navigation {
    const char* destination;
    bool redirect;
    bool top;
    bool by_shell;
  };
  struct Case {
    const char* name;
    const char* expected;  // nullptr: the shell loads nothing
    std::vector<Navigation> navigations;
  };
  // A navigation that does not qualify, by its address, as a redirect or in a frame, must leave
  // the mark in place for the shell's own load that follows. One that qualifies removes it, so a
  // second navigation to the same address is the page's.
  const Case cases[] = {
      {"the shell's load, then a page's to the same address",
       "velmo://localhost/index.html",
       {{"velmo://localhost/index.html", false, true, true},
        {"velmo://localhost/index.html", false, true, false}}},
      {"the same address in another spelling",
       "https://Host/",
       {{"https://host", false, true, true}}},
      {"a page's navigation first keeps the mark for the shell's",
       "https://host/home",
       {{"https://host/other", false, true, false}, {"https://host/home", false, true, true}}},
      {"a redirect to the address is the server's",
       "velmo://localhost/",
       {{"velmo://localhost/", true, true, false}, {"velmo://localhost/", false, true, true}}},
      {"a frame never loads for the shell",
       "velmo://localhost/",
       {{"velmo://localhost/", false, false, false}, {"velmo://localhost/", false, true, true}}},
      {"no load expected", nullptr, {{"velmo://localhost/", false, true, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellLoad load;
    // Without a call to expect() there is no mark, and even a plain top-level navigation is not
    // the shell's.
    if (c.expected) load.expect(c.expected);
    for (const Navigation& n : c.navigations) {
      SCOPED_TRACE(n.destination);
      EXPECT_EQ(load.take(n.destination, n.redirect, n.top), n.by_shell);
    }
  }
}

TEST(ShellLoad, ALaterMarkReplacesTheEarlierOne) {
  ShellLoad load;
  load.expect("https://host/first");
  load.expect("https://host/second");
  // The second expect() dropped the first address. This miss must not use up the new mark, or the
  // next check would fail. With the third argument left out, the navigation counts as top-level.
  EXPECT_FALSE(load.take("https://host/first", false));
  EXPECT_TRUE(load.take("https://host/second", false));
}

}  // namespace
}  // namespace velmo::shell
