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
#include "shell/image_decoder.h"

namespace velmo::shell {

class ImageResource final : public Resource {
 public:
  explicit ImageResource(RgbaImage image) : image_(std::move(image)) {}
  std::string_view kind() const override { return "image"; }
  const RgbaImage& image() const { return image_; }

 private:
  const RgbaImage image_;
};

// The largest image side accepted, in pixels.
inline constexpr std::int64_t kMaxImageSide = 16384;
// The largest image file "from_path" reads.
inline constexpr std::size_t kMaxImageFileBytes = 64 * 1024 * 1024;

class ImageGroup final : public TableGroup {
 public:
  // Without a decoder (a platform that has none), "from_bytes" and "from_path" answer
  // "not supported on this platform".
  ImageGroup(PageState& state, std::shared_ptr<ImageDecoder> decoder);
};

}  // namespace velmo::shell
