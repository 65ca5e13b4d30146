// Compiling the URL pattern of a remote grant.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "support/url/url_pattern.h"

namespace velmo::access {

// Reads `source` as a URL Pattern constructor string, then widens it: a missing or empty
// search or hash becomes "*", and a missing, empty or "/" pathname becomes "*". So
// "https://host/*" admits any path, query and fragment on that host over HTTPS.
std::expected<std::shared_ptr<const url::UrlPattern>, std::string> compile_remote_pattern(
    std::string_view source);

}  // namespace velmo::access
