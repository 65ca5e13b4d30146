// Images as the shell holds them, and the platform's decoder of image files.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace velmo::shell {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom, not premultiplied
};

// Decodes PNG, JPEG, ICO and the other formats the platform knows; the error says why not.
// Called on worker threads.
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  virtual std::expected<RgbaImage, std::string> decode(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace velmo::shell
