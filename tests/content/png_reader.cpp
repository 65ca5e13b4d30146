/*
 * Reads PNG files for the icon tests. png_chunks checks the signature and splits the file into
 * chunks. decode_png takes the header from the first chunk, joins the IDAT data, inflates it and
 * undoes the row filters to get RGBA pixels. Data that cannot be parsed gives nullopt.
 */
#include "tests/content/png_reader.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace velmo::content::testing_support {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads a big-endian number, the byte order of PNG: 00 00 01 00 gives 256. Each byte is widened
// before its shift so that a high first byte does not reach the sign bit of an int.
std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::optional<std::vector<std::uint8_t>> inflate_all(const std::vector<std::uint8_t>& data,
                                                     std::size_t expected) {
  std::vector<std::uint8_t> out(expected);
  uLongf size = static_cast<uLongf>(out.size());
  // uncompress fails when the output does not fit and lowers size when it is shorter, so just the
  // exact length passes. unfilter indexes its input on the strength of that length.
  if (uncompress(out.data(), &size, data.data(), static_cast<uLong>(data.size())) != Z_OK ||
      size != expected) {
    return std::nullopt;
  }
  return out;
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b. For a = 10, b = 20, c =
// 12 the estimate is 18 and the distances are 8, 2 and 6, so b is returned.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the per-row filters of 4-byte pixels in place of the raw scanlines.
std::optional<std::vector<std::uint8_t>> unfilter(const std::vector<std::uint8_t>& raw,
                                                  std::uint32_t width, std::uint32_t height) {
  const std::size_t stride = std::size_t{width} * 4;
  std::vector<std::uint8_t> out(stride * height);
  for (std::size_t y = 0; y < height; ++y) {
    // A raw row is one filter byte followed by stride pixel bytes, so row y begins at y * (stride
    // + 1).
    const std::uint8_t type = raw[y * (stride + 1)];
    const std::uint8_t* in = &raw[y * (stride + 1) + 1];
    std::uint8_t* row = &out[y * stride];
    // Predictions use decoded bytes, so rows must be handled from top to bottom. Neighbours
    // outside the image count as 0.
    const std::uint8_t* up_row = y > 0 ? &out[(y - 1) * stride] : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      const int left = i >= 4 ? row[i - 4] : 0;
      const int up = up_row ? up_row[i] : 0;
      const int up_left = up_row && i >= 4 ? up_row[i - 4] : 0;
      int predicted = 0;
      switch (type) {
        case 0:
          break;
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
          return std::nullopt;
      }
      // The sum wraps modulo 256, as the filters require: 250 + 10 is stored as 4.
      row[i] = static_cast<std::uint8_t>(in[i] + predicted);
    }
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<std::vector<PngChunk>> png_chunks(const std::vector<std::uint8_t>& file) {
  if (file.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
    return std::nullopt;
  }
  std::vector<PngChunk> chunks;
  std::size_t at = kSignature.size();
  while (at < file.size()) {
    // A chunk with no data still takes 12 bytes for its length, type and CRC. Checking this first
    // keeps the subtraction in the next test from wrapping.
    if (file.size() - at < 12) return std::nullopt;
    const std::uint32_t length = be32(&file[at]);
    if (file.size() - at - 12 < length) return std::nullopt;
    PngChunk chunk;
    chunk.type.assign(&file[at + 4], &file[at + 8]);
    chunk.data.assign(&file[at + 8], &file[at + 8 + length]);
    // The CRC covers the type and the data but not the length field. A mismatch is recorded in
    // crc_ok and parsing goes on.
    const uLong crc = crc32(0, &file[at + 4], length + 4);
    chunk.crc_ok = crc == be32(&file[at + 8 + length]);
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  return chunks;
}

std::optional<PngImage> decode_png(const std::vector<std::uint8_t>& file) {
  const auto chunks = png_chunks(file);
  if (!chunks || chunks->empty() || chunks->front().type != "IHDR" ||
      chunks->front().data.size() != 13) {
    return std::nullopt;
  }
  const auto& header = chunks->front().data;
  PngImage image{.width = be32(&header[0]),
                 .height = be32(&header[4]),
                 .bit_depth = header[8],
                 .colour_type = header[9],
                 .interlace = header[12],
                 .rgba = {}};
  if (image.bit_depth != 8 || image.colour_type != 6 || image.interlace != 0) return image;

  // PNG allows one compressed stream to be spread over several IDAT chunks, so they are joined in
  // file order before inflating.
  std::vector<std::uint8_t> compressed;
  for (const auto& chunk : *chunks) {
    if (chunk.type == "IDAT")
      compressed.insert(compressed.end(), chunk.data.begin(), chunk.data.end());
  }
  // For 32 x 32 pixels this expects (32 * 4 + 1) * 32 = 4,128 bytes, including one filter byte per
  // row.
  const auto raw = inflate_all(compressed, (std::size_t{image.width} * 4 + 1) * image.height);
  if (!raw) return std::nullopt;
  auto pixels = unfilter(*raw, image.width, image.height);
  if (!pixels) return std::nullopt;
  image.rgba = std::move(*pixels);
  return image;
}

}  // namespace velmo::content::testing_support
