/*
 * Turns RGBA pixels into a complete PNG byte stream in memory. encode_png checks the buffer size,
 * has filtered_image turn each row into a filter byte plus residues, deflates the result with zlib
 * and frames header, pixel data and end marker through put_chunk. Filtering reads the original
 * pixels of the current and previous row, not earlier filter output, so the filter chosen for one
 * row does not affect the next.
 */
#include "png_write.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace {

// Most significant byte first, as PNG requires: 300 becomes 0, 0, 1, 44.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, std::string_view type,
               std::span<const std::uint8_t> data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  // An index rather than a pointer, because the inserts below may reallocate the buffer. The
  // length written above counts the data alone.
  const std::size_t type_at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data.
  const uLong crc = crc32(0, out.data() + type_at, static_cast<uInt>(out.size() - type_at));
  put_u32(out, static_cast<std::uint32_t>(crc));
}

// Ties go to left, then up; a decoder repeats this choice, so the order must not change. With left
// 100, up 130 and up_left 90 the estimate is 140, the distances are 40, 10 and 50, and 130 is
// returned.
std::uint8_t paeth(int left, int up, int up_left) {
  const int estimate = left + up - up_left;
  const int to_left = std::abs(estimate - left);
  const int to_up = std::abs(estimate - up);
  const int to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return static_cast<std::uint8_t>(left);
  if (to_up <= to_up_left) return static_cast<std::uint8_t>(up);
  return static_cast<std::uint8_t>(up_left);
}

// One row under filter `type` (0..4), as PNG defines them, with 4 bytes per pixel.
std::vector<std::uint8_t> filter_row(int type, std::span<const std::uint8_t> row,
                                     std::span<const std::uint8_t> previous) {
  std::vector<std::uint8_t> out(row.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    // Four bytes back is the same channel of the pixel to the left; neighbours outside the image
    // count as 0.
    const int left = i >= 4 ? row[i - 4] : 0;
    const int up = previous.empty() ? 0 : previous[i];
    const int up_left = previous.empty() || i < 4 ? 0 : previous[i - 4];
    int predicted = 0;
    switch (type) {
      case 1:
        predicted = left;
        break;
      case 2:
        predicted = up;
        break;
      case 3:
        predicted = (left + up) / 2;
        break;
      case 4:
        predicted = paeth(left, up, up_left);
        break;
      default:
        break;
    }
    // Wraps modulo 256: 5 minus 10 is stored as 251, and a decoder adding 10 gets 5 again.
    out[i] = static_cast<std::uint8_t>(row[i] - predicted);
  }
  return out;
}

// Picks per row the filter with the smallest sum of signed residues, the usual heuristic.
std::vector<std::uint8_t> filtered_image(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                         std::uint32_t height) {
  const std::size_t stride = std::size_t{width} * 4;
  std::vector<std::uint8_t> out;
  for (std::uint32_t y = 0; y < height; ++y) {
    const auto row = rgba.subspan(y * stride, stride);
    const auto previous =
        y == 0 ? std::span<const std::uint8_t>() : rgba.subspan((y - 1) * stride, stride);
    int best_type = 0;
    std::vector<std::uint8_t> best;
    long best_cost = std::numeric_limits<long>::max();
    for (int type = 0; type <= 4; ++type) {
      auto candidate = filter_row(type, row, previous);
      long cost = 0;
      // Read as signed, a residue of 251 is -5 and costs 5, so small steps down are as cheap as
      // small steps up.
      for (const std::uint8_t byte : candidate) cost += std::abs(static_cast<std::int8_t>(byte));
      // Strictly less, so on a tie the lower filter number stays.
      if (cost < best_cost) {
        best_cost = cost;
        best_type = type;
        best = std::move(candidate);
      }
    }
    out.push_back(static_cast<std::uint8_t>(best_type));
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> encode_png(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                     std::uint32_t height) {
  // Widened before multiplying so the product is not cut to 32 bits. The row slices in
  // filtered_image rely on this exact size.
  if (rgba.size() != std::size_t{width} * height * 4) throw std::invalid_argument("pixel count");

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<std::uint8_t> header;
  put_u32(header, width);
  put_u32(header, height);
  // Bit depth 8, colour type 6 (RGBA), deflate, adaptive filtering, no interlacing.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  put_chunk(out, "IHDR", header);

  const std::vector<std::uint8_t> raw = filtered_image(rgba, width, height);
  // Worst-case capacity going in; compress2 overwrites it with the real length, to which the
  // buffer is trimmed before framing.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> compressed(size);
  if (compress2(compressed.data(), &size, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("deflate failed");
  }
  compressed.resize(size);
  put_chunk(out, "IDAT", compressed);
  put_chunk(out, "IEND", {});
  return out;
}
