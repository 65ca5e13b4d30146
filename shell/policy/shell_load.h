// Which of the engine's navigations is the shell's own load: the shell may load its local
// pages where no page may go (decide_navigation's `by_shell`), so the mark it sets before a load
// must be taken by that load and by nothing else. The same on every platform.
#pragma once

#include <string>
#include <string_view>

namespace velmo::shell {

// Whether two addresses are the same once parsed ("HTTPS://Host/" and "https://host/" are);
// an address that does not parse is the same as nothing.
bool same_address(std::string_view a, std::string_view b);

class ShellLoad {
 public:
  // The shell is about to load `address` itself; a mark set before replaces it.
  void expect(std::string address) { expected_ = std::move(address); }
  // Whether the navigation the engine asks about is the shell's load: the first of the top
  // document to the expected address that no server redirected. It takes the mark, so a later
  // navigation to the same address is a page's again. A frame's navigation is never the
  // shell's: the shell loads nothing into frames.
  bool take(std::string_view destination, bool is_redirect, bool top_document = true);

 private:
  std::string expected_;  // empty: none expected
};

}  // namespace velmo::shell
