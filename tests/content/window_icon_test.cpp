#include "content/window_icon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/content/png_reader.h"

namespace velmo::content {
namespace {

using testing_support::decode_png;
using testing_support::png_chunks;
using testing_support::read_file;

std::string icon_path(int size) {
  return std::string(VELMO_SOURCE_DIR) + "/resources/icons/velmo-" + std::to_string(size) + ".png";
}

struct Pixel {
  std::uint8_t r, g, b, a;
};

Pixel pixel_at(const RgbaImage& image, std::uint32_t column, std::uint32_t row) {
  const std::size_t at = (std::size_t{row} * image.width + column) * 4;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

class IconImageTest : public testing::TestWithParam<int> {};

TEST_P(IconImageTest, IsPlainRgbaPngWithThreeChunks) {
  const auto file = read_file(icon_path(GetParam()));
  const auto chunks = png_chunks(file);
  ASSERT_TRUE(chunks) << icon_path(GetParam());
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
  EXPECT_EQ(image->colour_type, 6);
  EXPECT_EQ(image->interlace, 0);
  ASSERT_FALSE(image->rgba.empty());
  // Transparent background: the corners show through.
  const std::size_t last = image->rgba.size() - 4;
  const std::size_t row_end = std::size_t{image->width} * 4 - 4;
  for (const std::size_t corner : {std::size_t{0}, row_end, last - row_end, last}) {
    EXPECT_EQ(image->rgba[corner + 3], 0) << "corner at byte " << corner;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconImageTest, testing::Values(16, 24, 32, 48, 64, 256),
                         [](const auto& info) { return std::to_string(info.param) + "px"; });

TEST(WindowIconTest, IsTheThirtyTwoPixelIconImage) {
  const RgbaImage icon = default_window_icon();
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.pixels.size(), 4096u);

  const auto image = decode_png(read_file(icon_path(32)));
  ASSERT_TRUE(image);
  EXPECT_TRUE(
      std::equal(icon.pixels.begin(), icon.pixels.end(), image->rgba.begin(), image->rgba.end()));
}

TEST(WindowIconTest, ShowsAnOpenRingWithABall) {
  const RgbaImage icon = default_window_icon();
  // Corners and the ring's hole are clear.
  for (const auto& [column, row] :
       {std::pair{0u, 0u}, {31u, 0u}, {0u, 31u}, {31u, 31u}, {16u, 16u}}) {
    EXPECT_EQ(pixel_at(icon, column, row).a, 0) << column << "," << row;
  }
  // Ring at top, right and bottom; the ball in the opening on the left.
  for (const auto& [column, row] : {std::pair{16u, 5u}, {26u, 16u}, {16u, 26u}, {6u, 16u}}) {
    EXPECT_EQ(pixel_at(icon, column, row).a, 255) << column << "," << row;
  }
  // A clear pixel on either side of the ball, between it and the ring's ends.
  EXPECT_EQ(pixel_at(icon, 7u, 14u).a, 0);
  EXPECT_EQ(pixel_at(icon, 7u, 19u).a, 0);
  // Shading: deep brown at the lower left, amber gold at the upper right.
  const Pixel lower_left = pixel_at(icon, 9u, 24u);
  const Pixel upper_right = pixel_at(icon, 23u, 8u);
  EXPECT_LT(lower_left.r, 80);
  EXPECT_GT(upper_right.r, 180);
  EXPECT_GT(upper_right.r, upper_right.g);
  EXPECT_GT(upper_right.g, upper_right.b);
}

}  // namespace
}  // namespace velmo::content
