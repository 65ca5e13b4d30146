#include "shell/win32/image_decoder.h"

#include <windows.h>
// windows.h first: wincodec.h needs its types.
#include <wincodec.h>

#include <limits>

#include "shell/groups/image_group.h"
#include "shell/win32/com_ptr.h"
#include "shell/win32/hresult_text.h"

namespace velmo::shell::win32 {
namespace {

// COM for the length of one call on a thread that has none yet; a thread that is in an
// apartment already (the main thread's single-threaded one) keeps it.
class ComForCall {
 public:
  ComForCall() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComForCall() {
    if (SUCCEEDED(result_)) CoUninitialize();  // S_FALSE too: each success is balanced
  }
  ComForCall(const ComForCall&) = delete;
  ComForCall& operator=(const ComForCall&) = delete;
  // RPC_E_CHANGED_MODE: the thread is in the other kind of apartment, which serves as well.
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

std::string not_decodable(HRESULT result) {
  return "not an image this system can decode (HRESULT " + hresult_text(result) + ")";
}

// The image a file stands for: an icon's largest, as its sizes are the same picture; another
// file's first frame (a GIF's first).
HRESULT first_image(IWICBitmapDecoder& decoder, ComPtr<IWICBitmapFrameDecode>& frame, UINT& width,
                    UINT& height) {
  GUID format{};
  UINT frames = 1;
  if (SUCCEEDED(decoder.GetContainerFormat(&format)) &&
      IsEqualGUID(format, GUID_ContainerFormatIco) && FAILED(decoder.GetFrameCount(&frames))) {
    frames = 1;
  }
  HRESULT result = WINCODEC_ERR_FRAMEMISSING;
  for (UINT index = 0; index < frames; ++index) {
    ComPtr<IWICBitmapFrameDecode> candidate;
    UINT w = 0;
    UINT h = 0;
    if (FAILED(result = decoder.GetFrame(index, candidate.put())) ||
        FAILED(result = candidate->GetSize(&w, &h))) {
      if (frame) continue;  // a broken extra size; the ones read serve
      return result;
    }
    if (!frame || std::uint64_t{w} * h > std::uint64_t{width} * height) {
      frame = std::move(candidate);
      width = w;
      height = h;
    }
  }
  return frame ? S_OK : result;
}

}  // namespace

std::expected<RgbaImage, std::string> WicDecoder::decode(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::unexpected("no image bytes");
  if (bytes.size() > std::numeric_limits<DWORD>::max()) {
    return std::unexpected("the image file is too large");
  }
  const ComForCall com;
  if (!com.usable()) {
    return std::unexpected("the imaging component is not available (HRESULT " +
                           hresult_text(com.result()) + ")");
  }
  ComPtr<IWICImagingFactory> factory;
  HRESULT result =
      CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                       IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()));
  if (FAILED(result)) {
    return std::unexpected("the imaging component is not available (HRESULT " +
                           hresult_text(result) + ")");
  }
  ComPtr<IWICStream> stream;
  if (FAILED(result = factory->CreateStream(stream.put())))
    return std::unexpected(not_decodable(result));
  // The stream reads the caller's bytes in place; it never writes to them.
  result = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                        static_cast<DWORD>(bytes.size()));
  if (FAILED(result)) return std::unexpected(not_decodable(result));
  ComPtr<IWICBitmapDecoder> decoder;
  result = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                            decoder.put());
  if (FAILED(result)) return std::unexpected(not_decodable(result));
  ComPtr<IWICBitmapFrameDecode> frame;
  UINT width = 0;
  UINT height = 0;
  if (FAILED(result = first_image(*decoder.get(), frame, width, height))) {
    return std::unexpected(not_decodable(result));
  }
  if (width == 0 || height == 0) return std::unexpected("the image has no pixels");
  // Checked before the pixels are made: a small file may claim a huge picture.
  if (width > kMaxImageSide || height > kMaxImageSide) {
    return std::unexpected("the image is larger than " + std::to_string(kMaxImageSide) +
                           " pixels on a side");
  }
  // BGRA with straight alpha is the format every WIC converter can write; RGBA is swapped here.
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(result = factory->CreateFormatConverter(converter.put()))) {
    return std::unexpected(not_decodable(result));
  }
  result = converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                 nullptr, 0.0, WICBitmapPaletteTypeCustom);
  if (FAILED(result)) return std::unexpected(not_decodable(result));
  RgbaImage image{width, height, {}};
  const UINT stride = width * 4;
  image.rgba.resize(static_cast<std::size_t>(stride) * height);
  result = converter->CopyPixels(nullptr, stride, static_cast<UINT>(image.rgba.size()),
                                 image.rgba.data());
  if (FAILED(result)) return std::unexpected(not_decodable(result));
  for (std::size_t pixel = 0; pixel < image.rgba.size(); pixel += 4) {
    std::swap(image.rgba[pixel], image.rgba[pixel + 2]);
  }
  return image;
}

}  // namespace velmo::shell::win32
