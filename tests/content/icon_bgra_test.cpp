/*
 * Checks that rgba_to_bgra swaps the first and third byte of each 4-byte pixel and outputs whole
 * pixels only, so six bytes give four.
 */
#include "content/icon_bgra.h"

#include <gtest/gtest.h>

namespace velmo::content {
namespace {

TEST(IconBgraTest, SwapsRedAndBlueKeepingAlpha) {
  const std::vector<std::uint8_t> rgba = {1, 2, 3, 4, 200, 135, 31, 0};
  EXPECT_EQ(rgba_to_bgra(rgba), (std::vector<std::uint8_t>{3, 2, 1, 4, 31, 135, 200, 0}));
}

TEST(IconBgraTest, DropsATrailingPartialPixel) {
  const std::vector<std::uint8_t> rgba = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(rgba_to_bgra(rgba), (std::vector<std::uint8_t>{3, 2, 1, 4}));
}

}  // namespace
}  // namespace velmo::content
