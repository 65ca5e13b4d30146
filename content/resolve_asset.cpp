#include "content/resolve_asset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "content/content_type.h"
#include "content/percent_decode.h"
#include "support/log/log.h"

namespace velmo::content {
namespace {

constexpr std::string_view kIndex = "index.html";
constexpr std::string_view kResourcePolicy = "Cross-Origin-Resource-Policy";

bool same_header_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Request path -> the relative path that is looked up: one trailing "/" removed, percent-
// decoded, empty meaning the index page, one leading "/" dropped.
std::string lookup_path(std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = percent_decode_lossy(request_path);
  if (path.empty()) return std::string(kIndex);
  if (path.starts_with('/')) path.erase(0, 1);
  return path;
}

std::string asset_key(std::string_view candidate) {
  std::string key;
  key.reserve(candidate.size() + 1);
  if (!candidate.starts_with('/')) key += '/';
  key += candidate;
  return key;
}

// Typed by the asset found (`key`), not by the request: a missing "x.svg" answered with the
// page is the page's HTML.
ServedAsset serve(std::vector<std::uint8_t> bytes, std::string_view key,
                  const PageSecurity& security) {
  ServedAsset served;
  served.content_type = std::string(content_type_for(key, bytes));
  served.bytes = std::move(bytes);
  // A configured policy is sent as given: this build embeds no scripts or styles that would
  // need nonces or hashes added to it.
  if (key.ends_with(".html")) served.content_security_policy = security.content_security_policy;
  served.headers = local_answer_headers();
  if (security.response_headers) {
    // The local origin's answers are for its own pages only, whatever the configuration says.
    for (const HttpHeader& header : *security.response_headers) {
      if (!same_header_name(header.name, kResourcePolicy)) served.headers.push_back(header);
    }
  }
  return served;
}

}  // namespace

std::vector<HttpHeader> local_answer_headers() {
  return {{.name = std::string(kResourcePolicy), .value = "same-origin"}};
}

std::expected<ServedAsset, std::string> resolve_asset(const EmbeddedAssetTable& table,
                                                      std::string_view request_path,
                                                      const PageSecurity& security) {
  const std::string path = lookup_path(request_path);
  const std::array<std::string, 4> candidates = {path, path + ".html", path + "/index.html",
                                                 std::string(kIndex)};
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::string key = asset_key(candidates[i]);
    if (auto bytes = table.get(key)) return serve(std::move(*bytes), key, security);
    if (i + 1 < candidates.size()) {
      log::debug("Asset `" + path + "` not found; fallback to " + candidates[i + 1]);
    }
  }
  std::string error = "asset not found: " + path;
  log::error(error);
  return std::unexpected(std::move(error));
}

}  // namespace velmo::content
