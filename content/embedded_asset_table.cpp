/*
 * Indexes compressed assets by path at construction and decompresses one on each lookup. Keys are
 * copied into the map, while its values stay views of the caller's bytes.
 */
#include "content/embedded_asset_table.h"

#include <utility>

#include "content/brotli_stream.h"

namespace velmo::content {

EmbeddedAssetTable::EmbeddedAssetTable(
    std::span<const CompressedAsset> assets, PolicyHashes global_policy_hashes,
    std::map<std::string, PolicyHashes, std::less<>> per_file_policy_hashes)
    : global_policy_hashes_(std::move(global_policy_hashes)),
      per_file_policy_hashes_(std::move(per_file_policy_hashes)) {
  // emplace leaves an existing entry alone, so the first of two equal keys wins.
  for (const CompressedAsset& asset : assets) assets_.emplace(asset.key, asset.brotli);
}

std::optional<std::vector<std::uint8_t>> EmbeddedAssetTable::get(std::string_view key) const {
  const auto entry = assets_.find(key);
  if (entry == assets_.end()) return std::nullopt;
  return brotli_decompress(entry->second);
}

}  // namespace velmo::content
