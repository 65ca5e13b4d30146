// Builds asset tables from plain text at test time.
#pragma once

#include <brotli/encode.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "content/compiled_assets.h"

namespace velmo::content::testing_support {

inline std::vector<std::uint8_t> brotli_compress(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                        text.size(), reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                        out.data());
  out.resize(size);
  return out;
}

// Owns keys and compressed bytes for the CompressedAsset views it hands out.
class AssetStore {
 public:
  void add_raw(std::string key, std::vector<std::uint8_t> bytes) {
    keys_.push_back(std::move(key));
    streams_.push_back(std::move(bytes));
    assets_.push_back({keys_.back(), streams_.back()});
  }
  void add(std::string key, std::string_view text) {
    add_raw(std::move(key), brotli_compress(text));
  }
  const std::vector<CompressedAsset>& assets() const { return assets_; }

 private:
  std::deque<std::string> keys_;  // deques keep element addresses stable
  std::deque<std::vector<std::uint8_t>> streams_;
  std::vector<CompressedAsset> assets_;
};

inline std::string text_of(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace velmo::content::testing_support
