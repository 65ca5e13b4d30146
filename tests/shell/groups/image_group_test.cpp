// The image group over the page state, with a decoder of its own.
#include "shell/groups/image_group.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#ifndef _WIN32
#include <stdlib.h>
#endif

#include "tests/shell/groups/group_call.h"
#include "tests/shell/non_ascii_names.h"

namespace velmo::shell {
namespace {

// "Decodes" bytes that start with "IMG" into a 1 x 1 image of the next four bytes.
class TestDecoder final : public ImageDecoder {
 public:
  std::expected<RgbaImage, std::string> decode(std::span<const std::uint8_t> bytes) override {
    // The length is tested first so that the three indexes exist even for the two-byte input
    // below. Seven is the three-byte mark plus the four bytes of one pixel.
    if (bytes.size() != 7 || bytes[0] != 'I' || bytes[1] != 'M' || bytes[2] != 'G') {
      return std::unexpected("not an image this system can decode");
    }
    return RgbaImage{1, 1, {bytes.begin() + 3, bytes.end()}};
  }
};

TEST(ImageGroup, MakesReadsAndRefusesImages) {
  PageState state;
  ImageGroup images(state, std::make_shared<TestDecoder>());
  const std::vector<int> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  // Two pixels of four bytes each account for the 8 values; with a width of 3 the same bytes fall
  // short of 3 x 1 x 4 = 12.
  const auto made = call(images, "new", {{"rgba", pixels}, {"width", 2}, {"height", 1}});
  ASSERT_TRUE(made.has_value()) << made.error();
  EXPECT_EQ(call(images, "size", {{"rid", *made}}), (Json{{"width", 2}, {"height", 1}}));
  EXPECT_EQ(call(images, "rgba", {{"rid", *made}}), Json(pixels));
  EXPECT_EQ(call(images, "new", {{"rgba", pixels}, {"width", 3}, {"height", 1}}).error(),
            "Command plugin:image|new: argument \"rgba\" holds 8 bytes; 3 x 1 pixels need 12");
  // A zero width is refused as such, although 8 bytes are more than enough for no pixels.
  EXPECT_FALSE(call(images, "new", {{"rgba", pixels}, {"width", 0}, {"height", 1}}).has_value());

  const auto decoded = call(images, "from_bytes", {{"bytes", {'I', 'M', 'G', 9, 8, 7, 6}}});
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(call(images, "rgba", {{"rid", *decoded}}), Json({9, 8, 7, 6}));
  // The decoder's own error text reaches the caller behind the command's name.
  EXPECT_EQ(call(images, "from_bytes", {{"bytes", {1, 2}}}).error(),
            "Command plugin:image|from_bytes: not an image this system can decode");
  const auto missing = call(images, "from_path", {{"path", "/nonexistent/icon.png"}});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(),
            "Command plugin:image|from_path: cannot read \"/nonexistent/icon.png\": No such file "
            "or directory");
#ifndef _WIN32
  // Only regular files, and none larger than the bound (a sparse file takes no disk).
  char folder_template[] = "/tmp/velmo-image-XXXXXX";
  // mkdtemp writes the final name over the X's, so the template has to be a writable array.
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::filesystem::path folder(folder_template);
  const auto large = folder / "large.png";
  // The temporary stream closes at the end of this statement, so the file exists with one byte
  // before it is stretched to one byte over the bound.
  std::ofstream(large).put('I');
  std::filesystem::resize_file(large, kMaxImageFileBytes + 1);
  // The device never comes to an end when read, so it has to be turned away by its file type and
  // not by its size.
  const std::pair<std::string, std::string> refused[] = {
      {"/dev/zero", "not a regular file"},
      {folder.string(), "not a regular file"},
      {large.string(), "larger than 67108864 bytes"},
  };
  for (const auto& [path, why] : refused) {
    EXPECT_EQ(call(images, "from_path", {{"path", path}}).error(),
              "Command plugin:image|from_path: cannot read \"" + path + "\": " + why);
  }
  const auto image = folder / "image.bin";
  // The seven bytes are the mark and the pixel 1, 2, 3, 4. They are on disk before the next call
  // because the temporary stream is closed here.
  std::ofstream(image, std::ios::binary) << "IMG\x01\x02\x03\x04";
  const auto read = call(images, "from_path", {{"path", image.string()}});
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(call(images, "rgba", {{"rid", *read}}), Json({1, 2, 3, 4}));
  std::filesystem::remove_all(folder);
#endif
  // Another web view's image is not this page's.
  EXPECT_FALSE(call(images, "size", {{"rid", *made}}, "other").has_value());
}

TEST(ImageGroup, ReadsFilesWhosePathsAreNotAscii) {
  PageState state;
  ImageGroup images(state, std::make_shared<TestDecoder>());
  namespace fs = std::filesystem;
  // A folder of this run's own, named as no other run names it, removed however the test ends.
  struct OwnFolder {
    fs::path path =
        fs::temp_directory_path() / ("velmo-image-" + std::to_string(std::random_device{}()));
    ~OwnFolder() {
      std::error_code ignored;
      // The overload with an error code reports a failed removal without throwing, which a
      // destructor must not do.
      fs::remove_all(path, ignored);
    }
  } own;
  const fs::path& folder = own.path;
  ASSERT_TRUE(fs::create_directory(folder));
  // Appending an empty name leaves a trailing separator, so names can be joined on as plain text.
  // u8string gives UTF-8 on each platform, where string() would follow the system's narrow
  // encoding on Windows.
  const std::u8string folder_utf8 = (folder / "").u8string();
  const std::string folder_text(folder_utf8.begin(), folder_utf8.end());
  for (const NonAsciiName& name : kNonAsciiNames) {
    SCOPED_TRACE(name.utf8);
    ASSERT_TRUE(fs::create_directory(folder / native(name)));
    // The folder and the file in it share the name, so it is tried both as a directory and as the
    // last part of a path.
    std::ofstream(folder / native(name) / native(name), std::ios::binary) << "IMG\x01\x02\x03\x04";
    // The path is joined as UTF-8 text, the form in which a page sends it, and not taken from the
    // filesystem path used to create the file.
    const std::string page_path = folder_text + name.utf8 + "/" + name.utf8;
    const auto read = call(images, "from_path", {{"path", page_path}});
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(call(images, "rgba", {{"rid", *read}}), Json({1, 2, 3, 4}));
  }
}

// A platform without a decoder: the rest of the group still serves.
TEST(ImageGroup, WithoutADecoderWhatNeedsOneAnswersNotSupported) {
  PageState state;
  ImageGroup images(state, nullptr);
  // Raw pixels need no decoding, so "new" has to work with a null decoder.
  const auto image = call(images, "new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
  ASSERT_TRUE(image.has_value()) << image.error();
  // The path does not exist, yet the expected answer is about the platform: the missing decoder is
  // noticed before a file error could be reported.
  const struct {
    const char* command;
    Json args;
  } unsupported[] = {
      {"from_bytes", {{"bytes", {1, 2}}}},
      {"from_path", {{"path", "/nothing"}}},
  };
  for (const auto& c : unsupported) {
    SCOPED_TRACE(c.command);
    const auto answer = call(images, c.command, c.args);
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), std::string("Command plugin:image|") + c.command +
                                  ": not supported on this platform");
  }
}

}  // namespace
}  // namespace velmo::shell
