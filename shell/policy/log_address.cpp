/*
 * Builds the log text from parsed parts instead of cutting the input, so unparseable text is never
 * echoed.
 */
#include "shell/policy/log_address.h"

#include "support/url/url.h"

namespace velmo::shell {

std::string address_for_log(std::string_view address) {
  const auto parsed = url::parse(address);
  if (!parsed) return "(an address that does not parse)";
  if (parsed->hostname().empty()) return parsed->scheme() + ":";
  return parsed->scheme() + "://" + parsed->host();
}

}  // namespace velmo::shell
