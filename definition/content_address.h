// What a web view loads first: an external address, a page of the application's own
// content, or an address of a custom protocol.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "support/url/url.h"

namespace velmo::definition {

// An absolute http or https URL, loaded unchanged.
struct ExternalAddress {
  url::Url url;
};

// A relative path inside the application's own content, served under the asset origin.
struct AppPath {
  std::string path;
  friend bool operator==(const AppPath&, const AppPath&) = default;
};

// An absolute URL of any other scheme, loaded unchanged.
struct CustomProtocolAddress {
  url::Url url;
};

using ContentAddress = std::variant<AppPath, ExternalAddress, CustomProtocolAddress>;

// Classifies a configured address: an absolute http(s) URL is external, another absolute
// URL a custom protocol, anything that is no absolute URL an app path.
ContentAddress content_address_from_text(std::string_view text);

// The address as written: the URL's serialisation, or the app path.
std::string content_address_text(const ContentAddress& address);

// The URL a web view opens: external and custom-protocol addresses as they are, an app path
// under `asset_origin` (for example "http://velmo.localhost"). The path never leaves that
// origin, whatever slashes it starts with.
std::expected<url::Url, std::string> resolve_content_address(const ContentAddress& address,
                                                             std::string_view asset_origin);

}  // namespace velmo::definition
