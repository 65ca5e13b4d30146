/*
 * Decodes a tiny PNG held in memory and checks size, pixels and refusals, then checks how written
 * menu shortcuts are turned into GTK's accelerator text.
 */
#include "shell/gtk/image_decoder.h"

#include <gtest/gtest.h>

#include "shell/gtk/menu_presenter.h"

namespace velmo::shell::gtk {
namespace {

// A 2 x 1 PNG (colour type 6): an opaque red pixel and a half-transparent blue one.
constexpr std::uint8_t kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
    0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST(PixbufDecoder, DecodesToStraightRgba) {
  PixbufDecoder decoder;
  const auto image = decoder.decode(kPng);
  ASSERT_TRUE(image.has_value()) << image.error();
  EXPECT_EQ(image->width, 2u);
  EXPECT_EQ(image->height, 1u);
  // Straight alpha leaves the colour alone: the half-transparent blue stays 255 with alpha 128,
  // where premultiplied pixels would hold about 128.
  EXPECT_EQ(image->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
}

TEST(PixbufDecoder, RefusesWhatIsNoImage) {
  PixbufDecoder decoder;
  // Bytes of no image format, no bytes at all and a truncated file must each come back as an
  // error.
  const std::uint8_t noise[] = {1, 2, 3, 4};
  EXPECT_FALSE(decoder.decode(noise).has_value());
  EXPECT_FALSE(decoder.decode({}).has_value());
  // A PNG cut short.
  EXPECT_FALSE(decoder.decode(std::span(kPng, 40)).has_value());
}

TEST(MenuAccelerators, ReadAsGtkWritesThem) {
  // In "Ctrl++" the last plus is the key. Text with an unknown modifier, like empty text, gives an
  // empty string.
  const std::pair<const char*, const char*> cases[] = {
      {"CmdOrCtrl+Shift+K", "<Control><Shift>k"},
      {"Ctrl+O", "<Control>o"},
      {"Alt+F4", "<Alt>F4"},
      {"Super+Space", "<Super>Space"},
      {"Ctrl++", "<Control>+"},
      {"Hyper+K", ""},
      {"", ""},
  };
  for (const auto& [written, gtk] : cases) EXPECT_EQ(gtk_accelerator_text(written), gtk) << written;
}

}  // namespace
}  // namespace velmo::shell::gtk
