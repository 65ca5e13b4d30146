// The icon every window shows unless it names its own: the 32 x 32 gold ring, the same
// picture as the executable's 32-pixel icon image.
#pragma once

#include <cstdint>
#include <span>

namespace velmo::content {

// Straight-alpha RGBA, rows top to bottom, no padding: pixels.size() == width * height * 4.
struct RgbaImage {
  std::span<const std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

RgbaImage default_window_icon();

}  // namespace velmo::content
