// The icon every window shows unless it names its own: the 32 x 32 gold ring, the same
// picture as the executable's 32-pixel icon image.
#pragma once

#include "content/rgba_image_view.h"

namespace velmo::content {

RgbaImageView default_window_icon();

}  // namespace velmo::content
