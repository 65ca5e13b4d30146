// Image decoding on Linux: every format gdk-pixbuf has a loader for (PNG, JPEG, ICO, GIF, ...).
#pragma once

#include "shell/groups/image_group.h"

namespace velmo::shell::gtk {

class PixbufDecoder final : public ImageDecoder {
 public:
  std::expected<RgbaImage, std::string> decode(std::span<const std::uint8_t> bytes) override;
};

}  // namespace velmo::shell::gtk
