// The host of a page outside the window's scope, as the origin bar shows it. A look-alike such
// as "app.velmo.work.evil.example" shows its harmless start first; what tells the user whose
// page it is, is its end, the registrable domain ("evil.example"). So a host too long for the
// bar keeps that domain in full and loses labels from its start instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmo::shell {

// Characters of a host the origin bar shows at most (the registrable domain is shown in full
// even when it alone is longer).
inline constexpr std::size_t kShownHostCharacters = 48;

// `host` is a URL's host, with its port (":8443") when it has one; `registrable_domain` the
// part of its name one owner registered (from the Public Suffix List), empty when there is
// none (an IP address, a public suffix itself), in which case the whole name counts. A host
// within `budget` characters is shown as it is; a longer one as "…" and its last whole labels
// that fit, never fewer than its registrable domain, then the port. Characters that could
// reorder or hide text are shown as "_" (shown_text.h).
std::string shown_host(std::string_view host, std::string_view registrable_domain,
                       std::size_t budget = kShownHostCharacters);

// Whether a host name is an IPv4 address or an IPv6 one (which has no registrable domain; a
// suffix list would take an address's last numbers for one).
bool is_ip_address(std::string_view hostname);

// The name part of a host: without its port, empty for an IPv6 address ("[::1]:8443").
std::string_view host_name(std::string_view host);

}  // namespace velmo::shell
