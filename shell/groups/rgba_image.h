// An image the shell decoded or was given as pixels, owning them.
#pragma once

#include <cstdint>
#include <vector>

namespace velmo::shell {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom, not premultiplied
};

}  // namespace velmo::shell
