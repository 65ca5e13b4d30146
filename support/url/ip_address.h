// IPv4 and IPv6 address parsing and serialisation as URL hosts use them.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace velmo::url::detail {

using Ipv6Address = std::array<std::uint16_t, 8>;

// Parses the IPv4 forms a URL host accepts ("1.2.3.4", "0x7f.1", "2130706433", ...).
std::expected<std::uint32_t, std::string> parse_ipv4(std::string_view input);
// True when the last dot-separated label of a domain is a number, so the host is an IPv4 address.
bool ends_in_a_number(std::string_view domain);
std::string serialize_ipv4(std::uint32_t address);

// Parses the text between "[" and "]".
std::expected<Ipv6Address, std::string> parse_ipv6(std::u32string_view input);
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace velmo::url::detail
