// Path-keyed table of Brotli-compressed files, fixed when it is built.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/compiled_assets.h"

namespace velmo::content {

// Content-security-policy source hashes (e.g. "'sha256-...'") that the shell would add to a
// configured policy.
using PolicyHashes = std::vector<std::string>;

class EmbeddedAssetTable {
 public:
  // The table borrows the compressed bytes: they must outlive it (compiled-in data does).
  explicit EmbeddedAssetTable(
      std::span<const CompressedAsset> assets, PolicyHashes global_policy_hashes = {},
      std::map<std::string, PolicyHashes, std::less<>> per_file_policy_hashes = {});

  // The decompressed file under exactly `key`; none for a missing key or a stream that does
  // not decompress. Decompresses on every call: nothing is cached.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;

  // Hashes for every HTML file, and per asset key.
  const PolicyHashes& global_policy_hashes() const { return global_policy_hashes_; }
  const std::map<std::string, PolicyHashes, std::less<>>& per_file_policy_hashes() const {
    return per_file_policy_hashes_;
  }

 private:
  std::map<std::string, std::span<const std::uint8_t>, std::less<>> assets_;
  PolicyHashes global_policy_hashes_;
  std::map<std::string, PolicyHashes, std::less<>> per_file_policy_hashes_;
};

}  // namespace velmo::content
