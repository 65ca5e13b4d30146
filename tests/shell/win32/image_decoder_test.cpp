// The WIC decoder under Wine's own imaging component: the test images of tests/data/images in
// each format, and bytes that are no image.
#include "shell/win32/image_decoder.h"

#include <windows.h>
// windows.h first: objbase.h needs its types.
#include <gtest/gtest.h>
#include <objbase.h>

#include <array>
#include <fstream>
#include <iterator>
#include <thread>

namespace velmo::shell::win32 {
namespace {

std::vector<std::uint8_t> image_file(const std::string& name) {
  std::ifstream file(std::string(VELMO_TESTDATA_DIR) + "/images/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Red, green / blue at half alpha, transparent: straight alpha, as the file holds it.
const std::vector<std::uint8_t> kFourPixels = {255, 0, 0,   255, 0, 255, 0, 255,
                                               0,   0, 255, 128, 0, 0,   0, 0};

std::vector<std::uint8_t> solid(std::size_t pixels, std::array<std::uint8_t, 4> rgba) {
  std::vector<std::uint8_t> image;
  for (std::size_t i = 0; i < pixels; ++i) image.insert(image.end(), rgba.begin(), rgba.end());
  return image;
}

TEST(WicDecoder, DecodesEachFormatToStraightRgba) {
  struct Case {
    const char* file;
    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::uint8_t> rgba;
  };
  const Case cases[] = {
      {"rgba.png", 2, 2, kFourPixels},
      {"icon-dib.ico", 2, 2, kFourPixels},
      {"icon-png.ico", 2, 2, kFourPixels},
      // Red, green / blue, black: no alpha channel, so every pixel is opaque.
      {"opaque.bmp", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 255}},
      // 2 x 2 red and 4 x 4 blue: the larger size.
      {"icon-sizes.ico", 4, 4, solid(4 * 4, {0, 0, 255, 255})},
      // Two frames; the first: red, red / red, blue.
      {"frames.gif", 2, 2, {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255}},
  };
  WicDecoder decoder;
  for (const Case& c : cases) {
    const auto image = decoder.decode(image_file(c.file));
    ASSERT_TRUE(image.has_value()) << c.file << ": " << image.error();
    EXPECT_EQ(image->width, c.width) << c.file;
    EXPECT_EQ(image->height, c.height) << c.file;
    EXPECT_EQ(image->rgba, c.rgba) << c.file;
  }
}

TEST(WicDecoder, DecodesJpegWithinItsLoss) {
  // 16 x 8 pixels of one colour, rgb(200, 100, 50).
  const auto image = WicDecoder().decode(image_file("solid.jpg"));
  ASSERT_TRUE(image.has_value()) << image.error();
  EXPECT_EQ(image->width, 16u);
  EXPECT_EQ(image->height, 8u);
  ASSERT_EQ(image->rgba.size(), 16u * 8 * 4);
  const int expected[] = {200, 100, 50, 255};
  for (std::size_t i = 0; i < image->rgba.size(); ++i) {
    EXPECT_NEAR(image->rgba[i], expected[i % 4], 4) << "byte " << i;
  }
}

TEST(WicDecoder, RefusesWhatIsNoImage) {
  const auto png = image_file("rgba.png");
  std::vector<std::uint8_t> scrambled = png;
  for (std::size_t i = 40; i < scrambled.size(); ++i) scrambled[i] ^= 0x5a;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  const Case cases[] = {
      {"nothing", {}, "no image bytes"},
      {"noise", {1, 2, 3, 4, 5, 6, 7, 8}, "not an image this system can decode (HRESULT 0x"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "not an image this system can decode (HRESULT 0x"},
      {"a PNG cut short", {png.begin(), png.begin() + 40}, "not an image this system can decode"},
      {"a PNG with its data scrambled", scrambled, "not an image this system can decode"},
      // 20000 x 1: refused before its pixels are made.
      {"a picture too wide", image_file("wide.png"), "larger than 16384 pixels on a side"},
  };
  WicDecoder decoder;
  for (const Case& c : cases) {
    const auto image = decoder.decode(c.bytes);
    ASSERT_FALSE(image.has_value()) << c.what;
    EXPECT_NE(image.error().find(c.error), std::string::npos) << c.what << ": " << image.error();
  }
}

TEST(WicDecoder, DecodesOnThreadsOfEitherApartment) {
  // The image group's calls come from worker threads that may have no COM yet, or a
  // single-threaded apartment (the main thread's).
  const auto png = image_file("rgba.png");
  for (const DWORD model : {DWORD{COINIT_APARTMENTTHREADED}, DWORD{COINIT_MULTITHREADED}}) {
    std::thread([&] {
      ASSERT_TRUE(WicDecoder().decode(png).has_value());  // no apartment yet
      ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, model)));
      const auto image = WicDecoder().decode(png);
      ASSERT_TRUE(image.has_value()) << image.error();
      EXPECT_EQ(image->rgba, kFourPixels);
      CoUninitialize();
    }).join();
  }
}

}  // namespace
}  // namespace velmo::shell::win32
