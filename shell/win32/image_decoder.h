// Image decoding on Windows: every format the Windows Imaging Component has a decoder for (PNG,
// JPEG, ICO, BMP, GIF's first frame, TIFF, ...), as straight 8-bit RGBA.
#pragma once

#include "shell/image_decoder.h"

namespace velmo::shell::win32 {

class WicDecoder final : public ImageDecoder {
 public:
  // Callable on any thread: the decoder joins the thread to COM for the call when it is not.
  std::expected<RgbaImage, std::string> decode(std::span<const std::uint8_t> bytes) override;
};

}  // namespace velmo::shell::win32
