/*
 * Feeds the encoded bytes to a gdk-pixbuf loader, brings the result to RGBA and copies it row by
 * row into a buffer without row padding; failures it detects come back as messages.
 */
#include "shell/gtk/image_decoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "shell/gtk/gobject/gerror_text.h"
#include "shell/gtk/gobject/gobject_ptr.h"

namespace velmo::shell::gtk {

std::expected<RgbaImage, std::string> PixbufDecoder::decode(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::unexpected("no image bytes");
  auto loader = adopt(gdk_pixbuf_loader_new());
  GError* raw_error = nullptr;
  const bool written =
      gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &raw_error);
  // The loader has to be closed even after a failed write. That write has already filled
  // raw_error, and a GError must not be set twice, so close then gets null.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &raw_error : nullptr);
  const GErrorPtr error(raw_error);
  if (!written || !closed) {
    return std::unexpected(std::string("not an image this system can decode") +
                           (error ? " (" + gerror_text(error.get()) + ")" : std::string()));
  }
  // Still owned by the loader; the handle made below holds a reference of its own in both cases.
  GdkPixbuf* lent = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!lent) return std::unexpected("not an image this system can decode");
  // Always 8-bit RGBA, whatever the file held.
  auto pixbuf = gdk_pixbuf_get_has_alpha(lent) ? retain(lent)
                                               : adopt(gdk_pixbuf_add_alpha(lent, FALSE, 0, 0, 0));
  const int width = gdk_pixbuf_get_width(pixbuf.get());
  const int height = gdk_pixbuf_get_height(pixbuf.get());
  if (width > kMaxImageSide || height > kMaxImageSide) {
    return std::unexpected("the image is larger than " + std::to_string(kMaxImageSide) +
                           " pixels on a side");
  }
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
  RgbaImage image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {}};
  image.rgba.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int row = 0; row < height; ++row) {
    // Rows start stride bytes apart, which may exceed their pixels: 3 pixels give 12 bytes even
    // when the stride is 16.
    const guint8* line = pixels + static_cast<std::ptrdiff_t>(row) * stride;
    image.rgba.insert(image.rgba.end(), line, line + static_cast<std::ptrdiff_t>(width) * 4);
  }
  return image;
}

}  // namespace velmo::shell::gtk
