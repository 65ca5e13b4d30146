// The content type an asset is served with.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace velmo::content {

// "text/html" when the bytes open like an HTML document, except for paths ending in ".svg";
// otherwise the type of the path's extension.
std::string_view content_type_for(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace velmo::content
