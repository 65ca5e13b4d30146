/*
 * Checks that fill_random succeeds for buffers from empty to 100000 bytes, and that its output is
 * neither left at zero nor repeated by the next call.
 */
#include "support/random/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace velmo::support {
namespace {

TEST(RandomTest, FillsBuffersOfAnySize) {
  // Sizes around the kernel's 256-byte single-read guarantee and beyond it.
  for (std::size_t size : {0u, 1u, 16u, 256u, 257u, 100000u}) {
    std::vector<std::uint8_t> bytes(size, 0);
    ASSERT_TRUE(fill_random(bytes)) << size;
    // A single random byte is zero once in 256 draws, so smaller buffers could fail by chance.
    if (size >= 16) {
      EXPECT_TRUE(std::ranges::any_of(bytes, [](std::uint8_t b) { return b != 0; })) << size;
    }
  }
}

TEST(RandomTest, SuccessiveDrawsDiffer) {
  std::array<std::uint8_t, 32> first{};
  std::array<std::uint8_t, 32> second{};
  ASSERT_TRUE(fill_random(first));
  ASSERT_TRUE(fill_random(second));
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace velmo::support
