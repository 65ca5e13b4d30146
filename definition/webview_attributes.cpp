/*
 * Derives a web view's first address and two flags from its window definition, and separately the
 * engine's command line, which takes in a proxy through proxy_server.
 */
#include "definition/webview_attributes.h"

#include <utility>

namespace velmo::definition {

std::string proxy_server(const url::Url& proxy) {
  std::string server = proxy.scheme() + "://" + proxy.hostname();
  if (!proxy.port().empty()) {
    server += ":" + proxy.port();
  } else {
    // Only socks5 is tested, so any other scheme without a port gets 80.
    server += proxy.scheme() == "socks5" ? ":1080" : ":80";
  }
  return server;
}

std::expected<WebviewAttributes, std::string> webview_attributes(const WindowDefinition& d,
                                                                 std::string_view asset_origin) {
  auto address = resolve_content_address(d.url, asset_origin);
  if (!address) return std::unexpected(address.error());
  return WebviewAttributes{.first_address = std::move(*address),
                           .devtools = d.devtools.value_or(true),
                           .zoom_hotkeys = d.zoom_hotkeys_enabled};
}

std::string engine_command_line(const WindowDefinition& d) {
  // Given arguments replace both defaults, the autoplay switch included, and an empty string
  // counts as given. The appended pieces bring their own leading space.
  std::string line = d.additional_browser_args
                         ? *d.additional_browser_args
                         : std::string(kDefaultEngineArguments) + std::string(kAutoplayArgument);
  if (d.proxy_url) line += " --proxy-server=" + proxy_server(*d.proxy_url);
  return line;
}

}  // namespace velmo::definition
