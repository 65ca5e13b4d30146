// The window icon's pixels, written by tools/icon (velmo_icon_gen) together with the
// resources/icons/ images; regenerate both together.
#pragma once

#include <array>
#include <cstdint>

namespace velmo::content {

inline constexpr std::uint32_t kWindowIconSize = 32;

// Straight-alpha RGBA, rows top to bottom.
extern const std::array<std::uint8_t, kWindowIconSize * kWindowIconSize * 4> kWindowIconPixels;

}  // namespace velmo::content
