// The application's icon picture: a glossy gold ring, open on the left, with a small gold
// ball in the opening, on a transparent background.
#pragma once

#include <cstdint>
#include <vector>

// Straight-alpha RGBA pixels of the picture at size x size, rows top to bottom.
std::vector<std::uint8_t> draw_ring_rgba(int size);
