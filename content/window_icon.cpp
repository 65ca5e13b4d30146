#include "content/window_icon.h"

#include "content/window_icon_pixels.h"

namespace velmo::content {

RgbaImageView default_window_icon() {
  return {kWindowIconPixels, kWindowIconSize, kWindowIconSize};
}

}  // namespace velmo::content
