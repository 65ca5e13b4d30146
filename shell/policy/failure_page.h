// The page the window shows in place of one it could not load: self-contained HTML with no
// script, no subresource and no form, so it runs nothing and fetches nothing. Retry is a link
// to the failing address; F5 reloads it as well.
#pragma once

#include <string>
#include <string_view>

#include "shell/policy/load_failure.h"

namespace velmo::shell {

struct FailurePage {
  std::string_view product_name;
  FailureText text;
  std::string_view retry_address;  // where Retry leads; without it, no Retry link
  bool retries_by_itself = false;  // the page says that the window keeps trying
};

std::string failure_page_html(const FailurePage& page);

// `text` with &, <, >, " and ' as character references: safe in element text and in a quoted
// attribute.
std::string escape_html(std::string_view text);

}  // namespace velmo::shell
