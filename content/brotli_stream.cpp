/*
 * Feeds a compressed span to Brotli's streaming decoder in chunks and appends what comes out to a
 * growing vector. The decoder's status drives the loop: a full output buffer means another call,
 * exhausted input means a refill, and success or an error ends it.
 */
#include "content/brotli_stream.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

namespace velmo::content {
namespace {

constexpr std::size_t kBufferSize = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
using Decoder = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

}  // namespace

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream) {
  const Decoder decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  std::array<std::uint8_t, kBufferSize> input{};
  std::array<std::uint8_t, kBufferSize> output{};
  std::vector<std::uint8_t> result;
  std::size_t consumed = 0;  // bytes of `stream` copied into `input` so far
  std::size_t available_in = 0;
  const std::uint8_t* next_in = input.data();

  // The first call has no input, so the decoder asks for some and the refill below also serves as
  // the initial fill. An empty stream therefore ends there with no result.
  for (;;) {
    std::size_t available_out = output.size();
    std::uint8_t* next_out = output.data();
    const BrotliDecoderResult status = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // The decoder has moved next_out past the last byte it wrote, so only the filled part of the
    // buffer is appended.
    result.insert(result.end(), output.data(), next_out);

    switch (status) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        return result;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT: {
        // The decoder has taken all of `input`; refill it, or stop: the stream is cut short.
        if (consumed == stream.size()) return std::nullopt;
        // A 10,000-byte stream is fed as chunks of 4,096, 4,096 and 1,808 bytes.
        const std::size_t chunk = std::min(input.size(), stream.size() - consumed);
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(consumed), chunk, input.begin());
        consumed += chunk;
        available_in = chunk;
        next_in = input.data();
        break;
      }
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace velmo::content
