// Minimal PNG encoder: 8-bit RGBA, no interlacing, exactly the chunks IHDR, IDAT and IEND
// (no gamma, colour profile or text chunks, which icon resources must not carry).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

std::vector<std::uint8_t> encode_png(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                     std::uint32_t height);
