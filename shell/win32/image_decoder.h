// Image decoding on Windows: every format the Windows Imaging Component has a decoder for (PNG,
// JPEG, ICO, BMP, GIF, TIFF, ...), as straight 8-bit RGBA: an icon's largest size, a GIF's
// first frame.
#pragma once

#include "shell/image_decoder.h"

namespace velmo::shell::win32 {

class WicDecoder final : public ImageDecoder {
 public:
  // Callable on any thread: the decoder joins the thread to COM for the call when it is not.
  std::expected<RgbaImage, std::string> decode(std::span<const std::uint8_t> bytes) override;
};

}  // namespace velmo::shell::win32
