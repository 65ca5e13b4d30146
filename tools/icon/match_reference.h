// The 32-pixel window icon is published with reference values: a few telling pixels and the
// numbers of fully transparent and fully opaque pixels. The cairo drawing comes within a few
// pixels of those counts; this finishing step makes the image match them exactly, touching as
// few pixels as it can and only where it changes the picture least.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

struct TellingPixel {
  int column;
  int row;
  std::array<std::uint8_t, 4> rgba;
};

struct ReferenceValues {
  std::span<const TellingPixel> telling_pixels;
  int fully_transparent;
  int fully_opaque;
};

// Sets the telling pixels, then settles the counts:
// - too many opaque pixels: the opaque pixels at the outside of the solid core (most
//   non-opaque neighbours first) drop to alpha 254; too few: the partial pixels nearest to
//   opaque become opaque;
// - too few transparent pixels: the faintest edge pixels are cleared; too many: clear pixels
//   beside the strongest edges get alpha 1.
// A change is kept only if the separate shapes of the picture and their spans stay as they
// were. Ties go to the earlier pixel in row order, so the result is deterministic.
// Returns the pixels changed for the counts, or an error when more than `max_settled` would be
// needed (then the drawing has drifted and its geometry wants retuning).
struct SettledPixel {
  int column;
  int row;
  std::uint8_t alpha_before;
  std::uint8_t alpha_after;
};
std::expected<std::vector<SettledPixel>, std::string> match_reference(
    std::vector<std::uint8_t>& rgba, int size, const ReferenceValues& reference, int max_settled);
