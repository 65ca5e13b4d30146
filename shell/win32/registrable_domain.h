// The registrable domain of a host name, by the Public Suffix List built into libpsl (which
// scripts/build-windows cross-builds from Debian's publicsuffix data): "evil.example" of
// "app.velmo.work.evil.example", "evil.co.uk" of "login.evil.co.uk".
#pragma once

#include <string>
#include <string_view>

namespace velmo::shell::win32 {

// Empty for an IP address or a public suffix itself.
std::string registrable_domain(std::string_view hostname);

}  // namespace velmo::shell::win32
