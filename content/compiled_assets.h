// The front-end files compiled into the executable, Brotli-compressed. The definition is
// generated at build time from content/frontend/.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace velmo::content {

struct CompressedAsset {
  std::string_view key;                  // rooted path, e.g. "/index.html"
  std::span<const std::uint8_t> brotli;  // a complete Brotli stream
};

std::span<const CompressedAsset> compiled_assets();

}  // namespace velmo::content
