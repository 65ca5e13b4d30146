// Brotli decompression of a whole in-memory stream.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmo::content {

// Runs the streaming decoder through fixed 4,096-byte input and output buffers. None when the
// stream is damaged or ends before its last meta-block.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream);

}  // namespace velmo::content
