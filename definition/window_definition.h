// One window of the application's window list: its 61 settings in their declared order,
// each with the value a definition that leaves it out receives.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "definition/content_address.h"
#include "support/url/url.h"

namespace velmo::definition {

// The label of the application's main window, which its web view bears too.
inline constexpr std::string_view kMainWindowLabel = "main";

// Title of a window whose definition names none.
inline constexpr std::string_view kDefaultWindowTitle = "Velmo";

// Keep the window this far inside the monitor's work area.
struct OverflowMargin {
  // Unsigned, so a margin cannot be negative; the JSON reader accepts 0 to 4294967295.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const OverflowMargin&, const OverflowMargin&) = default;
};
// A flag (true = margin zero, false = no guard) or a margin.
using PreventOverflow = std::variant<bool, OverflowMargin>;

// The JSON spellings of these enumerations stand in tables in window_definition_json.cpp; a value
// added here needs an entry there before a definition can name it.
enum class Theme { Light, Dark };
enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class BackgroundThrottling { Disabled, Suspend, Throttle };
// Unlike BackgroundThrottling, this has a Default value of its own, so its window setting needs no
// optional.
enum class ScrollBarStyle { Default, FluentOverlay };

// Serves both as a setting read from JSON and as the window position that window_attributes builds
// from x and y.
struct LogicalPosition {
  double x = 0;
  double y = 0;
  friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

// A default Color is opaque black, because only alpha starts at 255. The JSON form without an
// alpha part sets the same 255.
struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// System backdrop effects.
enum class WindowEffect {
  Mica,
  MicaDark,
  MicaLight,
  Tabbed,
  TabbedDark,
  TabbedLight,
  Blur,
  Acrylic
};
enum class EffectState { FollowsWindowActiveState, Active, Inactive };
struct WindowEffects {
  // Keeps the order and any duplicates of the JSON array. The array may be empty, but the key
  // itself is required.
  std::vector<WindowEffect> effects;
  std::optional<EffectState> state;
  std::optional<double> radius;
  std::optional<Color> color;
  // Compares the effects in order, so the same effects listed differently are unequal.
  friend bool operator==(const WindowEffects&, const WindowEffects&) = default;
};

using DataStoreIdentifier = std::array<std::uint8_t, 16>;

// Sizes and positions are logical pixels. Absent optionals leave the shell's or the
// engine's own default in force.
struct WindowDefinition {
  // A definition that leaves this out bears the same label as the main window.
  std::string label = std::string(kMainWindowLabel);          // 1
  bool create = true;                                         // 2
  // An app path is resolved later, against the asset origin, in webview_attributes; the main
  // window puts an external address here instead.
  ContentAddress url = AppPath{"index.html"};                 // 3
  std::optional<std::string> user_agent;                      // 4
  bool drag_drop_enabled = true;                              // 5
  bool center = false;                                        // 6
  // Takes effect only together with y, since window_attributes sets no position when either is
  // absent.
  std::optional<double> x;                                    // 7
  std::optional<double> y;                                    // 8
  // Becomes the client size together with height; the main window asks for 1280 by 800 instead.
  double width = 800.0;                                       // 9
  double height = 600.0;                                      // 10
  // The four limits are separately optional, so a definition can bound one side only. The main
  // window sets both minimums and no maximum.
  std::optional<double> min_width;                            // 11
  std::optional<double> min_height;                           // 12
  std::optional<double> max_width;                            // 13
  std::optional<double> max_height;                           // 14
  // Absent and an explicit false come to the same in window_attributes: no guard.
  std::optional<PreventOverflow> prevent_overflow;            // 15
  bool resizable = true;                                      // 16
  bool maximizable = true;                                    // 17
  bool minimizable = true;                                    // 18
  bool closable = true;                                       // 19
  std::string title = std::string(kDefaultWindowTitle);       // 20
  bool fullscreen = false;                                    // 21
  bool focus = true;                                          // 22
  bool focusable = true;                                      // 23
  bool transparent = false;                                   // 24
  bool maximized = false;                                     // 25
  bool visible = true;                                        // 26
  bool decorations = true;                                    // 27
  bool always_on_bottom = false;                              // 28
  bool always_on_top = false;                                 // 29
  bool visible_on_all_workspaces = false;                     // 30
  bool content_protected = false;                             // 31
  bool skip_taskbar = false;                                  // 32
  std::optional<std::string> window_classname;                // 33
  std::optional<Theme> theme;                                 // 34
  TitleBarStyle title_bar_style = TitleBarStyle::Visible;     // 35
  std::optional<LogicalPosition> traffic_light_position;      // 36
  bool hidden_title = false;                                  // 37
  bool accept_first_mouse = false;                            // 38
  std::optional<std::string> tabbing_identifier;              // 39
  // A present value replaces the default engine arguments entirely; engine_command_line still adds
  // the proxy switch after it.
  std::optional<std::string> additional_browser_args;         // 40
  bool shadow = true;                                         // 41
  std::optional<WindowEffects> window_effects;                // 42
  bool incognito = false;                                     // 43
  std::optional<std::string> parent;                          // 44
  // The JSON reader admits only http and socks5 addresses with a host. Code that fills this
  // directly has to keep to the same rule, because proxy_server builds its text from the scheme
  // and host it finds.
  std::optional<url::Url> proxy_url;                          // 45
  bool zoom_hotkeys_enabled = false;                          // 46
  bool browser_extensions_enabled = false;                    // 47
  bool use_https_scheme = false;                              // 48
  // The absence is resolved in webview_attributes, so other readers must not take an empty value
  // for false.
  std::optional<bool> devtools;                               // 49 (absent counts as true)
  std::optional<Color> background_color;                      // 50
  std::optional<BackgroundThrottling> background_throttling;  // 51
  bool javascript_disabled = false;                           // 52
  bool allow_link_preview = true;                             // 53
  bool disable_input_accessory_view = false;                  // 54
  std::optional<std::filesystem::path> data_directory;        // 55
  // Fixed at 16 bytes, so the JSON reader turns away an array of 15 or 17 integers.
  std::optional<DataStoreIdentifier> data_store_identifier;   // 56
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;  // 57
  std::optional<std::string> activity_name;                   // 58
  std::optional<std::string> created_by_activity_name;        // 59
  std::optional<std::string> requested_by_scene_identifier;   // 60
  // A further setting also needs a row in kSettings and a new count in the assertion beneath that
  // table; without the row, JSON that names it is refused as unknown.
  bool general_autofill_enabled = true;                       // 61
};

}  // namespace velmo::definition
