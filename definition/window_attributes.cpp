/*
 * Translates a window definition into native window values, still in logical pixels; the
 * conversion to device pixels is a separate step that needs a scale.
 */
#include "definition/window_attributes.h"

#include <cmath>

namespace velmo::definition {
namespace {

std::optional<OverflowMargin> overflow_margin(const std::optional<PreventOverflow>& guard) {
  if (!guard) return std::nullopt;
  if (const bool* flag = std::get_if<bool>(&*guard)) {
    return *flag ? std::optional(OverflowMargin{}) : std::nullopt;
  }
  return std::get<OverflowMargin>(*guard);
}

}  // namespace

// At scale 1.25 a length of 801 gives 1001.25 and so 1001, while 2 gives 2.5 and so 3.
long device_pixels(double logical, double scale) { return std::lround(logical * scale); }

DeviceSize device_size(const LogicalSize& size, double scale) {
  return {device_pixels(size.width, scale), device_pixels(size.height, scale)};
}

WindowAttributes window_attributes(const WindowDefinition& d) {
  WindowAttributes a;
  a.title = d.title;
  a.client_size = {d.width, d.height};
  // A lone coordinate is dropped: x = 10 without y leaves the position empty.
  if (d.x && d.y) a.position = LogicalPosition{*d.x, *d.y};
  a.prevent_overflow = overflow_margin(d.prevent_overflow);
  return a;
}

}  // namespace velmo::definition
