// JSON parsing that refuses an object holding the same key twice (the usual parse silently
// keeps one of the values).
#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velmo::notify {

// Errors: "malformed JSON" or "duplicate key `<key>`".
std::expected<nlohmann::json, std::string> parse_json_rejecting_duplicates(std::string_view text);

}  // namespace velmo::notify
