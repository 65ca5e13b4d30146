// The registrable domain of a host name, by the Public Suffix List (libpsl): "evil.example" of
// "app.velmo.work.evil.example", "evil.co.uk" of "login.evil.co.uk". The list is the newer of
// the one built into libpsl and the one Debian's publicsuffix package installs, loaded once.
#pragma once

#include <string>
#include <string_view>

namespace velmo::shell::gtk {

// Empty for an IP address, a public suffix itself, or when no list could be loaded.
std::string registrable_domain(std::string_view hostname);

}  // namespace velmo::shell::gtk
