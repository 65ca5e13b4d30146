// Just enough PNG reading for the icon tests: the chunk list, and decoding of 8-bit RGBA
// images without interlacing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo::content::testing_support {

struct PngChunk {
  std::string type;
  std::vector<std::uint8_t> data;
  bool crc_ok = false;
};

struct PngImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bit_depth = 0;
  std::uint8_t colour_type = 0;
  std::uint8_t interlace = 0;
  std::vector<std::uint8_t> rgba;  // decoded pixels; empty unless 8-bit RGBA, not interlaced
};

std::vector<std::uint8_t> read_file(const std::string& path);

// None when the signature is wrong or a chunk runs past the end of the file.
std::optional<std::vector<PngChunk>> png_chunks(const std::vector<std::uint8_t>& file);

std::optional<PngImage> decode_png(const std::vector<std::uint8_t>& file);

}  // namespace velmo::content::testing_support
