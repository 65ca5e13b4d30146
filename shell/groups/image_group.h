// The "image" group: straight RGBA images in the page's resource table, made from pixels, from
// encoded bytes or from a file; the platform decodes.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "command/group_table.h"
#include "shell/groups/page_state.h"

namespace velmo::shell {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom, not premultiplied
};

class ImageResource final : public Resource {
 public:
  explicit ImageResource(RgbaImage image) : image_(std::move(image)) {}
  std::string_view kind() const override { return "image"; }
  const RgbaImage& image() const { return image_; }

 private:
  const RgbaImage image_;
};

// Decodes PNG, JPEG, ICO and the other formats the platform knows; the error says why not.
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  virtual std::expected<RgbaImage, std::string> decode(std::span<const std::uint8_t> bytes) = 0;
};

// The largest image side accepted, in pixels.
inline constexpr std::int64_t kMaxImageSide = 16384;
// The largest image file "from_path" reads.
inline constexpr std::size_t kMaxImageFileBytes = 64 * 1024 * 1024;

class ImageGroup final : public TableGroup {
 public:
  ImageGroup(PageState& state, std::shared_ptr<ImageDecoder> decoder);
};

}  // namespace velmo::shell
