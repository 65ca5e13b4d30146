// The proxy a window's definition names, applied to the engine's network session.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>

#include "support/url/url.h"

namespace velmo::shell::gtk {

// Sends all of `data`'s traffic through `proxy` (http or socks5); none leaves the system's
// proxy settings in force.
void apply_network_proxy(WebKitWebsiteDataManager* data, const std::optional<url::Url>& proxy);

}  // namespace velmo::shell::gtk
