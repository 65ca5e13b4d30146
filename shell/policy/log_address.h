// Addresses in log lines: sign-in redirects carry one-time codes in their query, so the
// default level shows only where a load went, never the whole address.
#pragma once

#include <string>
#include <string_view>

namespace velmo::shell {

// "scheme://host[:port]" for addresses with a host, "scheme:" for those without, and a fixed
// text for an address that does not parse. Path, query, fragment and credentials are left out.
std::string address_for_log(std::string_view address);

}  // namespace velmo::shell
