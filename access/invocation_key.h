// The per-run invocation key that every page's bridge object sends with its calls.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace velmo::access {

inline constexpr std::size_t kInvocationKeyBytes = 16;
inline constexpr std::size_t kInvocationKeyLength = 20;  // Z85 text of the 16 bytes

// 16 bytes from the system's cryptographic random source, as 20 characters of Z85.
std::expected<std::string, std::string> make_invocation_key();

// Compares without an early exit, so the time taken does not reveal how much of the key
// a caller got right.
bool invocation_key_matches(std::string_view expected, std::string_view received);

}  // namespace velmo::access
