// What the shell applies to a window's web view, derived from the window's definition.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "definition/window_definition.h"
#include "support/url/url.h"

namespace velmo::definition {

// What the shell derives for a window's web view. Settings that pass through unchanged (user
// agent, proxy, background colour, the flags, ...) are read from the definition itself.
struct WebviewAttributes {
  url::Url first_address;
  bool devtools = true;       // an absent setting counts as true
  bool zoom_hotkeys = false;  // the keyboard and wheel zoom shortcuts
};

// `asset_origin` is the origin the shell serves its own pages under (for example
// "http://velmo.localhost"); app paths resolve against it. Fails when an app path does not
// form a URL there.
std::expected<WebviewAttributes, std::string> webview_attributes(const WindowDefinition& definition,
                                                                 std::string_view asset_origin);

inline constexpr std::string_view kDefaultEngineArguments =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
inline constexpr std::string_view kAutoplayArgument = " --autoplay-policy=no-user-gesture-required";

// The proxy as the engine takes it, "http://host:port" or "socks5://host:port"; a proxy
// without a port uses its scheme's default (80 for http, 1080 for socks5).
std::string proxy_server(const url::Url& proxy);

// The engine's command line: `additionalBrowserArgs` when given, otherwise the default
// arguments with autoplay without a user gesture; a proxy adds its --proxy-server.
std::string engine_command_line(const WindowDefinition& definition);

}  // namespace velmo::definition
