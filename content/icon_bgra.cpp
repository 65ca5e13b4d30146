/*
 * Swaps the first and third byte of each pixel: 10 20 30 FF becomes 30 20 10 FF.
 */
#include "content/icon_bgra.h"

namespace velmo::content {

std::vector<std::uint8_t> rgba_to_bgra(std::span<const std::uint8_t> rgba) {
  std::vector<std::uint8_t> bgra;
  bgra.reserve(rgba.size() / 4 * 4);
  for (std::size_t at = 0; at + 4 <= rgba.size(); at += 4) {
    bgra.insert(bgra.end(), {rgba[at + 2], rgba[at + 1], rgba[at], rgba[at + 3]});
  }
  return bgra;
}

}  // namespace velmo::content
