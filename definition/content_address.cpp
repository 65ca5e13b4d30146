/*
 * Sorts address text into app paths, web addresses and addresses of other schemes, and turns the
 * result back into text or into a full URL. Only app paths need the asset origin for that; the
 * other two already carry a parsed URL, which is returned unchanged.
 */
#include "definition/content_address.h"

namespace velmo::definition {

// Has no failure result: text that does not parse as a URL is kept word for word as an app path.
ContentAddress content_address_from_text(std::string_view text) {
  auto parsed = url::parse(text);
  if (!parsed) return AppPath{std::string(text)};
  const std::string scheme = parsed->scheme();
  if (scheme == "http" || scheme == "https") return ExternalAddress{std::move(*parsed)};
  return CustomProtocolAddress{std::move(*parsed)};
}

std::string content_address_text(const ContentAddress& address) {
  if (const auto* app = std::get_if<AppPath>(&address)) return app->path;
  if (const auto* external = std::get_if<ExternalAddress>(&address)) return external->url.href();
  return std::get<CustomProtocolAddress>(address).url.href();
}

std::expected<url::Url, std::string> resolve_content_address(const ContentAddress& address,
                                                             std::string_view asset_origin) {
  if (const auto* external = std::get_if<ExternalAddress>(&address)) return external->url;
  if (const auto* custom = std::get_if<CustomProtocolAddress>(&address)) return custom->url;

  // Joining the path onto the origin's text (instead of resolving it as a relative
  // reference) keeps "//elsewhere/x" on the asset origin.
  std::string_view path = std::get<AppPath>(address).path;
  while (!path.empty() && (path.front() == '/' || path.front() == '\\')) path.remove_prefix(1);
  while (asset_origin.ends_with('/')) asset_origin.remove_suffix(1);
  auto resolved = url::parse(std::string(asset_origin) + "/" + std::string(path));
  if (!resolved) {
    return std::unexpected("cannot resolve app path \"" + std::string(path) + "\" under \"" +
                           std::string(asset_origin) + "\": " + resolved.error());
  }
  return resolved;
}

}  // namespace velmo::definition
