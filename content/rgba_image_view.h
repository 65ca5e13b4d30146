// A view of RGBA pixels kept elsewhere (the compiled-in window icon, for one).
#pragma once

#include <cstdint>
#include <span>

namespace velmo::content {

// Straight-alpha RGBA, rows top to bottom, no padding: pixels.size() == width * height * 4.
struct RgbaImageView {
  std::span<const std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace velmo::content
