/*
 * Checks the icon PNG files in the source tree and the 32-pixel image compiled into the program.
 * The files are read and decoded for their structure, and the compiled image must equal the
 * decoded 32-pixel file byte for byte. Further tests examine the picture itself: chosen pixels,
 * counts of clear and opaque ones, shading, and the shapes found by a flood fill over the alpha
 * values.
 */
#include "content/window_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/content/png_reader.h"

namespace velmo::content {
namespace {

using testing_support::decode_png;
using testing_support::png_chunks;
using testing_support::read_file;

std::string icon_path(int size) {
  // The source directory is fixed at build time, so these tests need the source tree in place when
  // they run.
  return std::string(VELMO_SOURCE_DIR) + "/resources/icons/velmo-" + std::to_string(size) + ".png";
}

struct Pixel {
  std::uint8_t r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& pixel) {
  // Converted to int because a stream prints an 8-bit value as a character. gtest uses this
  // operator to show a mismatch.
  return out << "(" << int{pixel.r} << ", " << int{pixel.g} << ", " << int{pixel.b} << ", "
             << int{pixel.a} << ")";
}

Pixel pixel_at(const RgbaImageView& image, std::uint32_t column, std::uint32_t row) {
  // Rows are stored from the top with four bytes a pixel: column 6 of row 16 in a 32-pixel image
  // starts at (16 * 32 + 6) * 4 = 2072. The caller must keep both coordinates inside the image,
  // since nothing is checked here.
  const std::size_t at = (std::size_t{row} * image.width + column) * 4;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

class IconImageTest : public testing::TestWithParam<int> {};

TEST_P(IconImageTest, IsPlainRgbaPngWithThreeChunks) {
  const auto file = read_file(icon_path(GetParam()));
  const auto chunks = png_chunks(file);
  ASSERT_TRUE(chunks) << icon_path(GetParam());
  // Exactly three chunks leaves no room for metadata such as text, time or colour profiles.
  ASSERT_EQ(chunks->size(), 3u);
  EXPECT_EQ((*chunks)[0].type, "IHDR");
  EXPECT_EQ((*chunks)[1].type, "IDAT");
  EXPECT_EQ((*chunks)[2].type, "IEND");
  for (const auto& chunk : *chunks) EXPECT_TRUE(chunk.crc_ok) << chunk.type;

  const auto image = decode_png(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, static_cast<std::uint32_t>(GetParam()));
  EXPECT_EQ(image->height, static_cast<std::uint32_t>(GetParam()));
  EXPECT_EQ(image->bit_depth, 8);
  // Colour type 6 is PNG's code for RGB with alpha.
  EXPECT_EQ(image->colour_type, 6);
  EXPECT_EQ(image->interlace, 0);
  ASSERT_FALSE(image->rgba.empty());
  // Transparent background: the corners show through.
  const std::size_t last = image->rgba.size() - 4;
  const std::size_t row_end = std::size_t{image->width} * 4 - 4;
  // Byte offsets of the four corner pixels. For 32 pixels they are 0, 124, 4092 - 124 = 3968 and
  // 4092, and adding 3 gives the alpha byte.
  for (const std::size_t corner : {std::size_t{0}, row_end, last - row_end, last}) {
    EXPECT_EQ(image->rgba[corner + 3], 0) << "corner at byte " << corner;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconImageTest, testing::Values(16, 24, 32, 48, 64, 256),
                         [](const auto& info) { return std::to_string(info.param) + "px"; });

TEST(WindowIconTest, IsTheThirtyTwoPixelIconImage) {
  const RgbaImageView icon = default_window_icon();
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  // 32 * 32 pixels of four bytes each.
  ASSERT_EQ(icon.pixels.size(), 4096u);

  const auto image = decode_png(read_file(icon_path(32)));
  ASSERT_TRUE(image);
  // The form with four iterators also compares the lengths, so a shorter or longer decoded image
  // fails instead of being read past its end.
  EXPECT_TRUE(
      std::equal(icon.pixels.begin(), icon.pixels.end(), image->rgba.begin(), image->rgba.end()));
}

struct TellingPixelCase {
  const char* where;
  std::uint32_t column, row;
  Pixel expected;
};

constexpr TellingPixelCase kTellingPixels[] = {
    {"top-left corner", 0, 0, {0, 0, 0, 0}},
    {"bottom-right corner", 31, 31, {0, 0, 0, 0}},
    {"centre of the hole", 16, 16, {0, 0, 0, 0}},
    {"top of the ring", 15, 4, {123, 82, 30, 243}},
    {"right side of the ring", 26, 16, {70, 43, 12, 255}},
    {"bottom of the ring", 16, 26, {63, 41, 16, 255}},
    {"the ball", 6, 16, {216, 147, 31, 180}},
};

TEST(WindowIconTest, HasTheTellingPixels) {
  const RgbaImageView icon = default_window_icon();
  for (const auto& [where, column, row, expected] : kTellingPixels) {
    const Pixel actual = pixel_at(icon, column, row);
    EXPECT_EQ(actual, expected) << where << " (" << column << "," << row << ")";
  }
}

TEST(WindowIconTest, CountsFullyTransparentAndFullyOpaquePixels) {
  const RgbaImageView icon = default_window_icon();
  int transparent = 0;
  int opaque = 0;
  // Starts at the first alpha byte and steps one pixel at a time.
  for (std::size_t i = 3; i < icon.pixels.size(); i += 4) {
    transparent += icon.pixels[i] == 0;
    opaque += icon.pixels[i] == 255;
  }
  // Of the 1,024 pixels, the 382 that are neither clear nor opaque form the soft edges and
  // shading, so both counts change if the picture is drawn again.
  EXPECT_EQ(transparent, 587);
  EXPECT_EQ(opaque, 55);
}

// Columns and rows (inclusive) covered by one shape.
struct Span {
  std::uint32_t first_column, last_column, first_row, last_row;
  bool operator==(const Span&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Span& span) {
  return out << "columns " << span.first_column << ".." << span.last_column << ", rows "
             << span.first_row << ".." << span.last_row;
}

// Pixels reachable from `start` through pixels that `belongs` accepts, stepping to the four
// (or, with `diagonal`, eight) neighbours.
template <typename Belongs>
std::set<std::pair<std::uint32_t, std::uint32_t>> region_from(const RgbaImageView& icon,
                                                              std::uint32_t column,
                                                              std::uint32_t row, bool diagonal,
                                                              Belongs belongs) {
  // The starting pixel goes in without being tested, so callers must pass one that belongs.
  std::set<std::pair<std::uint32_t, std::uint32_t>> region{{column, row}};
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pending{{column, row}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dy == 0) || (!diagonal && dx != 0 && dy != 0)) continue;
        // Left of column 0 the unsigned sum wraps to 4294967295, so the single comparison with the
        // width below rejects both sides. That check must come before pixel_at, which would read
        // out of bounds. Rows work the same way.
        const std::uint32_t nx = x + dx;
        const std::uint32_t ny = y + dy;
        if (nx >= icon.width || ny >= icon.height || !belongs(pixel_at(icon, nx, ny))) continue;
        // A pixel is queued only when it is new to the region, which keeps neighbours from
        // queueing each other forever.
        if (region.emplace(nx, ny).second) pending.emplace_back(nx, ny);
      }
    }
  }
  return region;
}

Span span_of(const std::set<std::pair<std::uint32_t, std::uint32_t>>& region) {
  // Starts inside out, so the first pixel sets all four limits. An empty region would return these
  // starting values.
  Span span{UINT32_MAX, 0, UINT32_MAX, 0};
  for (const auto& [column, row] : region) {
    span = {std::min(span.first_column, column), std::max(span.last_column, column),
            std::min(span.first_row, row), std::max(span.last_row, row)};
  }
  return span;
}

TEST(WindowIconTest, ShowsAnOpenRingWithASeparateBall) {
  const RgbaImageView icon = default_window_icon();
  const auto visible = [](const Pixel& pixel) { return pixel.a != 0; };
  const auto clear = [](const Pixel& pixel) { return pixel.a == 0; };

  // The ball is a shape of its own: no visible pixel, even diagonally, joins it to the ring.
  const auto ball = region_from(icon, 6, 16, true, visible);
  EXPECT_EQ(span_of(ball), (Span{5, 8, 15, 18}));
  const auto ring = region_from(icon, 26, 16, true, visible);
  EXPECT_EQ(span_of(ring), (Span{4, 27, 3, 28}));
  // The ball's columns 5 to 8 lie within the ring's 4 to 27, so the spans alone cannot show that
  // the shapes are separate.
  EXPECT_FALSE(ring.contains({6, 16}));
  std::size_t visible_pixels = 0;
  for (std::size_t i = 3; i < icon.pixels.size(); i += 4) visible_pixels += icon.pixels[i] != 0;
  // Region sizes add up to all visible pixels only if no third shape exists, down to a single
  // faint pixel.
  EXPECT_EQ(ring.size() + ball.size(), visible_pixels) << "stray shapes beside ring and ball";

  // Open on the left: the hole reaches the outside through the opening.
  const auto outside = region_from(icon, 0, 16, false, clear);
  EXPECT_TRUE(outside.contains({16, 16}));
}

TEST(WindowIconTest, IsShadedFromDeepBrownToAmber) {
  const RgbaImageView icon = default_window_icon();
  const Pixel lower_left = pixel_at(icon, 9u, 24u);
  const Pixel upper_right = pixel_at(icon, 23u, 8u);
  // Bounds rather than exact values: red rises from the lower left to the upper right, and there
  // red over green over blue gives the amber tone.
  EXPECT_LT(lower_left.r, 80);
  EXPECT_GT(upper_right.r, 180);
  EXPECT_GT(upper_right.r, upper_right.g);
  EXPECT_GT(upper_right.g, upper_right.b);
}

}  // namespace
}  // namespace velmo::content
