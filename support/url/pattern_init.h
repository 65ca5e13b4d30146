// Processing of a URLPatternInit: filling components from the base URL and
// canonicalising them, for patterns ("pattern") and for inputs to match ("url").
#pragma once

#include <expected>
#include <string>

#include "support/url/url_pattern.h"

namespace velmo::url::detail {

enum class InitType { kPattern, kUrl };

// For kUrl every component comes out set (empty when neither init nor base gives it).
std::expected<PatternInit, std::string> process_init(const PatternInit& init, InitType type);

bool is_special_scheme_name(std::string_view scheme);

}  // namespace velmo::url::detail
