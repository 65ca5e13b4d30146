// Pixel order for native Windows icons.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velmo::content {

// RGBA -> BGRA (alpha unchanged), the 32-bit colour layout CreateIcon takes. A trailing
// partial pixel is dropped.
std::vector<std::uint8_t> rgba_to_bgra(std::span<const std::uint8_t> rgba);

}  // namespace velmo::content
