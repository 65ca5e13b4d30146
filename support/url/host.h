// Host parsing: domains (through UTS #46 to ASCII), IPv4, IPv6 and opaque hosts.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace velmo::url::detail {

// Parses a host and returns its serialisation ("example.com", "127.0.0.1", "[::1]").
// `is_opaque` is true for non-special URLs, whose hosts are not domains.
std::expected<std::string, std::string> parse_host(std::string_view input, bool is_opaque);

// Domain to ASCII with the URL standard's (non-strict) UTS #46 flags.
std::expected<std::string, std::string> domain_to_ascii(std::string_view domain);

bool is_forbidden_host_code_point(char32_t c);
bool is_forbidden_domain_code_point(char32_t c);

}  // namespace velmo::url::detail
