/*
 * Holds a one-shot mark that only a matching navigation clears, comparing addresses in their
 * parsed form.
 */
#include "shell/policy/shell_load.h"

#include "support/url/url.h"

namespace velmo::shell {

bool same_address(std::string_view a, std::string_view b) {
  const auto first = url::parse(a);
  const auto second = url::parse(b);
  return first && second && first->href() == second->href();
}

bool ShellLoad::take(std::string_view destination, bool is_redirect, bool top_document) {
  if (!top_document || is_redirect || expected_.empty()) return false;
  // A mismatch keeps the mark, so the expected load can still take it later.
  if (!same_address(destination, expected_)) return false;
  expected_.clear();
  return true;
}

}  // namespace velmo::shell
