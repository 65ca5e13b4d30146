// The cases every backend's registrable_domain answers alike: a host name and its registrable
// domain by the Public Suffix List, empty where it has none. Written for this project; the
// suffixes named (co.uk, github.io) are entries of the list itself.
#pragma once

#include <string_view>
#include <utility>

namespace velmo::shell {

inline constexpr std::pair<std::string_view, std::string_view> kRegistrableDomainCases[] = {
    {"app.velmo.work.evil.example", "evil.example"},  // an unlisted name: its last label
    {"login.evil.co.uk", "evil.co.uk"},               // under a two-label suffix
    {"evil.co.uk", "evil.co.uk"},
    {"someone.github.io", "someone.github.io"},  // a private suffix of the list
    {"co.uk", ""},                               // a public suffix itself
    {"127.0.0.1", ""},                           // an address has no domain
    {"2001:db8::1", ""},
    {"1.2.3", ""},  // digits and dots: an address in a short form, never a name
    {"", ""},
};

}  // namespace velmo::shell
