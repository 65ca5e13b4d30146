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

struct WebviewAttributes {
  explicit WebviewAttributes(url::Url first) : first_address(std::move(first)) {}

  url::Url first_address;
  // Applied only when present.
  std::optional<std::string> user_agent;
  std::optional<std::string> additional_browser_args;
  std::optional<WindowEffects> window_effects;
  std::optional<url::Url> proxy_url;
  std::optional<Color> background_color;
  std::optional<BackgroundThrottling> background_throttling;  // absent: the engine's default
  // Passed as they stand.
  bool incognito = false;
  bool focus = true;
  bool zoom_hotkeys_enabled = false;
  bool use_https_scheme = false;
  bool browser_extensions_enabled = false;
  bool devtools = true;  // an absent setting counts as true
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;
  bool general_autofill_enabled = true;
  bool transparent = false;
  bool accept_first_mouse = false;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool drag_drop_enabled = true;  // false switches the shell's drag-and-drop handling off
};

// `asset_origin` is the origin the shell serves its own pages under (for example
// "http://velmo.localhost"); app paths resolve against it. Fails when an app path does not
// form a URL there.
std::expected<WebviewAttributes, std::string> webview_attributes(const WindowDefinition& definition,
                                                                 std::string_view asset_origin);

inline constexpr std::string_view kDefaultEngineArguments =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
inline constexpr std::string_view kAutoplayArgument = " --autoplay-policy=no-user-gesture-required";

// The engine's command line: `additionalBrowserArgs` when given, otherwise the default
// arguments with autoplay without a user gesture; a proxy adds its --proxy-server.
std::string engine_command_line(const WindowDefinition& definition);

}  // namespace velmo::definition
