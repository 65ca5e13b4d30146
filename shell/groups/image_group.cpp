/*
 * Serves the page's image commands: images are made from raw pixels, encoded bytes or a file, and
 * read back by id. Each creating command ends by storing the image in the page state under the
 * calling web view's label and answering with its id, which the page later passes as "rid".
 * Encoded input goes through the platform's decoder, which may be absent. Errors from reading an
 * argument are returned as they are, while other texts first pass through args.error.
 */
#include "shell/groups/image_group.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "support/path_text/path_text.h"

namespace velmo::shell {
namespace {

// Held in 64 bits, so an id from the page is checked against 0 to 4294967295 before it is cast to
// ResourceId.
constexpr std::int64_t kMaxId = std::numeric_limits<std::uint32_t>::max();

Json image_answer(PageState& state, const CommandRequest& request, RgbaImage image) {
  return Json(state.resources.add(request.webview_label,
                                  std::make_shared<ImageResource>(std::move(image))));
}

// Only a regular file, and no more than kMaxImageFileBytes of it: a device (/dev/zero), a pipe
// or a file that grows while it is read would otherwise be read without end. `text` is the
// page's path, in UTF-8.
std::expected<std::vector<std::uint8_t>, std::string> read_file(const std::string& text) {
  const auto path = support::path_from_utf8(text);
  if (!path) return std::unexpected("cannot read \"" + text + "\": " + path.error());
  std::error_code error;
  // Checked before opening, because opening a pipe can block until someone writes to it. Links are
  // followed, so a link to a regular file is accepted.
  const auto status = std::filesystem::status(*path, error);
  if (error) return std::unexpected("cannot read \"" + text + "\": " + error.message());
  if (!std::filesystem::is_regular_file(status)) {
    return std::unexpected("cannot read \"" + text + "\": not a regular file");
  }
  const auto size = std::filesystem::file_size(*path, error);
  if (error) return std::unexpected("cannot read \"" + text + "\": " + error.message());
  // Refused before the buffer is allocated, so the file's size cannot demand more memory than the
  // bound and one byte. A file of exactly the bound passes.
  if (size > kMaxImageFileBytes) {
    return std::unexpected("cannot read \"" + text + "\": larger than " +
                           std::to_string(kMaxImageFileBytes) + " bytes");
  }
  std::ifstream file(*path, std::ios::binary);
  if (!file) return std::unexpected("cannot read \"" + text + "\": " + std::strerror(errno));
  // One byte more than the size shows a file that grew since.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Reaching the end before the buffer is full is the normal case and sets the stream's fail bit,
  // so only the bad bit counts as an error here.
  if (file.bad()) return std::unexpected("cannot read \"" + text + "\"");
  if (static_cast<std::uintmax_t>(file.gcount()) > size) {
    return std::unexpected("cannot read \"" + text + "\": it changed while it was read");
  }
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

// The lookup uses the label of the calling web view together with the id. The caller gets shared
// ownership, so the image stays alive while the answer is built even if the page state lets go of
// it.
std::expected<std::shared_ptr<ImageResource>, std::string> image_of(PageState& state,
                                                                    const CommandRequest& request,
                                                                    const CommandArgs& args) {
  auto rid = args.integer("rid", 0, kMaxId);
  if (!rid) return std::unexpected(rid.error());
  auto image = state.resources.get_as<ImageResource>(request.webview_label,
                                                     static_cast<ResourceId>(*rid), "image");
  if (!image) return std::unexpected(args.error(image.error()));
  return image;
}

}  // namespace

ImageGroup::ImageGroup(PageState& state, std::shared_ptr<ImageDecoder> decoder)
    : TableGroup("image") {
  // The handlers keep a reference to the page state, which must therefore outlive this group.
  add("new", [&state](const CommandRequest& request, const CommandArgs& args) -> CommandResult {
    auto width = args.integer("width", 1, kMaxImageSide);
    if (!width) return std::unexpected(width.error());
    auto height = args.integer("height", 1, kMaxImageSide);
    if (!height) return std::unexpected(height.error());
    auto rgba = args.bytes("rgba");
    if (!rgba) return std::unexpected(rgba.error());
    // Four bytes a pixel: 2 x 3 pixels need 24. The size must match exactly, since a shorter
    // buffer would leave pixels without data and a longer one would not fit the stated sides. Both
    // sides are at least 1 by now, so an empty buffer is refused too.
    const auto wanted = static_cast<std::size_t>(*width * *height * 4);
    if (rgba->size() != wanted) {
      return std::unexpected(args.error("argument \"rgba\" holds " + std::to_string(rgba->size()) +
                                        " bytes; " + std::to_string(*width) + " x " +
                                        std::to_string(*height) + " pixels need " +
                                        std::to_string(wanted)));
    }
    return image_answer(state, request,
                        {static_cast<std::uint32_t>(*width), static_cast<std::uint32_t>(*height),
                         std::move(*rgba)});
  });
  // The decoder is captured by value, so this handler shares ownership of it and does not depend
  // on the constructor's argument.
  add("from_bytes",
      [&state, decoder](const CommandRequest& request, const CommandArgs& args) -> CommandResult {
        // The command exists even without a decoder, so the page gets this reason instead of an
        // unknown command. It comes before the arguments are read, so their errors do not hide it.
        if (!decoder) return std::unexpected(args.error("not supported on this platform"));
        auto bytes = args.bytes("bytes");
        if (!bytes) return std::unexpected(bytes.error());
        auto image = decoder->decode(*bytes);
        if (!image) return std::unexpected(args.error(image.error()));
        return image_answer(state, request, std::move(*image));
      });
  add("from_path",
      [&state, decoder](const CommandRequest& request, const CommandArgs& args) -> CommandResult {
        if (!decoder) return std::unexpected(args.error("not supported on this platform"));
        auto path = args.string("path");
        if (!path) return std::unexpected(path.error());
        // The file is read whole before decoding, so both commands give the decoder the same kind
        // of input.
        auto bytes = read_file(*path);
        if (!bytes) return std::unexpected(args.error(bytes.error()));
        auto image = decoder->decode(*bytes);
        // The path is added here because the decoder sees only bytes; the errors of read_file
        // already name it.
        if (!image) return std::unexpected(args.error("\"" + *path + "\": " + image.error()));
        return image_answer(state, request, std::move(*image));
      });
  add("rgba", [&state](const CommandRequest& request, const CommandArgs& args) -> CommandResult {
    auto image = image_of(state, request, args);
    if (!image) return std::unexpected(image.error());
    // All pixels go into the answer, four values each, so a 2 x 3 image made by "new" gives 24. A
    // page that needs only the sides can ask for "size" and avoid this.
    return Json((*image)->image().rgba);
  });
  add("size", [&state](const CommandRequest& request, const CommandArgs& args) -> CommandResult {
    auto image = image_of(state, request, args);
    if (!image) return std::unexpected(image.error());
    return Json{{"width", (*image)->image().width}, {"height", (*image)->image().height}};
  });
}

}  // namespace velmo::shell
