#include "definition/webview_attributes.h"

#include <utility>

namespace velmo::definition {
namespace {

// "http://host:port" or "socks5://host:port"; an http proxy without a port uses 80.
std::string proxy_server(const url::Url& proxy) {
  std::string server = proxy.scheme() + "://" + proxy.hostname();
  if (!proxy.port().empty()) {
    server += ":" + proxy.port();
  } else if (proxy.scheme() == "http") {
    server += ":80";
  }
  return server;
}

}  // namespace

std::expected<WebviewAttributes, std::string> webview_attributes(const WindowDefinition& d,
                                                                 std::string_view asset_origin) {
  auto address = resolve_content_address(d.url, asset_origin);
  if (!address) return std::unexpected(address.error());
  WebviewAttributes a(std::move(*address));
  a.user_agent = d.user_agent;
  a.additional_browser_args = d.additional_browser_args;
  a.window_effects = d.window_effects;
  a.proxy_url = d.proxy_url;
  a.background_color = d.background_color;
  a.background_throttling = d.background_throttling;
  a.incognito = d.incognito;
  a.focus = d.focus;
  a.zoom_hotkeys_enabled = d.zoom_hotkeys_enabled;
  a.use_https_scheme = d.use_https_scheme;
  a.browser_extensions_enabled = d.browser_extensions_enabled;
  a.devtools = d.devtools.value_or(true);
  a.scroll_bar_style = d.scroll_bar_style;
  a.general_autofill_enabled = d.general_autofill_enabled;
  a.transparent = d.transparent;
  a.accept_first_mouse = d.accept_first_mouse;
  a.javascript_disabled = d.javascript_disabled;
  a.allow_link_preview = d.allow_link_preview;
  a.drag_drop_enabled = d.drag_drop_enabled;
  return a;
}

std::string engine_command_line(const WindowDefinition& d) {
  std::string line = d.additional_browser_args
                         ? *d.additional_browser_args
                         : std::string(kDefaultEngineArguments) + std::string(kAutoplayArgument);
  if (d.proxy_url) line += " --proxy-server=" + proxy_server(*d.proxy_url);
  return line;
}

}  // namespace velmo::definition
