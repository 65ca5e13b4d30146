#include "definition/window_definition_json.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "support/path_text/path_text.h"

namespace velmo::definition {
namespace {

using Status = std::expected<void, std::string>;

// Shared phrasing for a value of the wrong shape. With the key put in front by the caller, a bad
// width reads: window setting "width": expected a number.
std::unexpected<std::string> wrong(std::string_view what) {
  return std::unexpected("expected " + std::string(what));
}

// Names of an enumeration's values as they appear in JSON.
template <typename E>
using Named = std::pair<std::string_view, E>;

// Names match exactly, so "Light" is refused. The order of entries is also the order in which an
// error message lists the choices.
constexpr Named<Theme> kThemes[] = {{"light", Theme::Light}, {"dark", Theme::Dark}};
constexpr Named<TitleBarStyle> kTitleBarStyles[] = {{"visible", TitleBarStyle::Visible},
                                                    {"transparent", TitleBarStyle::Transparent},
                                                    {"overlay", TitleBarStyle::Overlay}};
constexpr Named<BackgroundThrottling> kThrottling[] = {
    {"disabled", BackgroundThrottling::Disabled},
    {"suspend", BackgroundThrottling::Suspend},
    {"throttle", BackgroundThrottling::Throttle}};
// "default" may be written out and gives the same result as leaving the setting out.
constexpr Named<ScrollBarStyle> kScrollBarStyles[] = {
    {"default", ScrollBarStyle::Default}, {"fluentOverlay", ScrollBarStyle::FluentOverlay}};
constexpr Named<EffectState> kEffectStates[] = {
    {"followsWindowActiveState", EffectState::FollowsWindowActiveState},
    {"active", EffectState::Active},
    {"inactive", EffectState::Inactive}};
// Kept in step with WindowEffect by hand: an enumerator without an entry still compiles but cannot
// be named in JSON.
constexpr Named<WindowEffect> kEffects[] = {{"mica", WindowEffect::Mica},
                                            {"micaDark", WindowEffect::MicaDark},
                                            {"micaLight", WindowEffect::MicaLight},
                                            {"tabbed", WindowEffect::Tabbed},
                                            {"tabbedDark", WindowEffect::TabbedDark},
                                            {"tabbedLight", WindowEffect::TabbedLight},
                                            {"blur", WindowEffect::Blur},
                                            {"acrylic", WindowEffect::Acrylic}};

// The array reference lets N be deduced, so a table can grow without a change here. The choices
// are gathered while searching and used only when nothing matches; for kThemes the message is:
// expected one of "light", "dark". On failure out is left as it was.
template <typename E, std::size_t N>
Status decode_name(const Json& value, E& out, const Named<E> (&table)[N]) {
  std::string choices;
  for (const auto& [name, item] : table) {
    // get_ref throws for a value that is not a string, so the type test has to come first.
    if (value.is_string() && value.get_ref<const std::string&>() == name) {
      out = item;
      return {};
    }
    choices += (choices.empty() ? "\"" : ", \"") + std::string(name) + "\"";
  }
  return wrong("one of " + choices);
}

// Nothing is coerced: 0, 1 and "true" are all refused.
Status decode(const Json& value, bool& out) {
  if (!value.is_boolean()) return wrong("a boolean");
  out = value.get<bool>();
  return {};
}

// Integers qualify as well, so 800 and 800.0 read the same.
Status decode(const Json& value, double& out) {
  if (!value.is_number()) return wrong("a number");
  out = value.get<double>();
  return {};
}

Status decode(const Json& value, std::string& out) {
  if (!value.is_string()) return wrong("a string");
  out = value.get<std::string>();
  return {};
}

Status decode(const Json& value, std::filesystem::path& out) {
  if (!value.is_string()) return wrong("a path string");
  // JSON text is UTF-8; the narrow path constructor would read it in the C library's
  // multibyte encoding on Windows.
  auto path = support::path_from_utf8(value.get_ref<const std::string&>());
  if (!path) return wrong("a path string in UTF-8");
  out = std::move(*path);
  return {};
}

// A whole number from 0 to `max`; both signed and unsigned JSON integers qualify.
std::optional<std::uint64_t> whole_number(const Json& value, std::uint64_t max) {
  // The unsigned test comes first because is_number_integer also holds for unsigned values; the
  // second branch then sees signed ones only. A number stored as floating point, such as 5.0,
  // fails both.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= max) return number;
  } else if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    // The sign is tested before the cast, which would turn -1 into 18446744073709551615.
    if (number >= 0 && static_cast<std::uint64_t>(number) <= max) {
      return static_cast<std::uint64_t>(number);
    }
  }
  return std::nullopt;
}

// The range check makes the narrowing cast lossless: 255 passes, while 256 and -1 are refused.
Status decode_byte(const Json& value, std::uint8_t& out) {
  const auto number = whole_number(value, 255);
  if (!number) return wrong("an integer from 0 to 255");
  out = static_cast<std::uint8_t>(*number);
  return {};
}

// The largest value accepted is 4294967295; one more is refused instead of wrapping to 0.
Status decode_u32(const Json& value, std::uint32_t& out) {
  const auto number = whole_number(value, std::numeric_limits<std::uint32_t>::max());
  if (!number) return wrong("an unsigned 32-bit integer");
  out = static_cast<std::uint32_t>(*number);
  return {};
}

// These overloads bind each enumeration to its table, so that read_member and the optional and
// vector decoders can reach all of them through the one name decode.
Status decode(const Json& value, Theme& out) { return decode_name(value, out, kThemes); }
Status decode(const Json& value, TitleBarStyle& out) {
  return decode_name(value, out, kTitleBarStyles);
}
Status decode(const Json& value, BackgroundThrottling& out) {
  return decode_name(value, out, kThrottling);
}
Status decode(const Json& value, ScrollBarStyle& out) {
  return decode_name(value, out, kScrollBarStyles);
}
Status decode(const Json& value, EffectState& out) {
  return decode_name(value, out, kEffectStates);
}
Status decode(const Json& value, WindowEffect& out) { return decode_name(value, out, kEffects); }

// Any string is accepted, since text that is no absolute URL counts as an app path. Whether that
// path forms a URL shows only later, in webview_attributes.
Status decode(const Json& value, ContentAddress& out) {
  if (!value.is_string()) return wrong("an address string");
  out = content_address_from_text(value.get_ref<const std::string&>());
  return {};
}

// "#rrggbb", "#rrggbbaa" or [red, green, blue, alpha].
Status decode(const Json& value, Color& out) {
  constexpr std::string_view kForms = "a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]";
  if (value.is_array()) {
    if (value.size() != 4) return wrong(kForms);
    // The channels are written straight into out, so a bad third element leaves the first two
    // changed. That does no harm in window_definition_from_json, which drops the whole definition
    // on an error.
    std::uint8_t* parts[] = {&out.red, &out.green, &out.blue, &out.alpha};
    for (std::size_t i = 0; i < 4; ++i) {
      if (!decode_byte(value[i], *parts[i])) return wrong(kForms);
    }
    return {};
  }
  if (!value.is_string()) return wrong(kForms);
  const std::string& text = value.get_ref<const std::string&>();
  // The sizes count the '#': 7 is three hex pairs and 9 is four. Testing the size first also keeps
  // front() away from an empty string.
  if ((text.size() != 7 && text.size() != 9) || text.front() != '#') return wrong(kForms);
  const bool has_alpha = text.size() == 9;
  std::uint8_t* parts[] = {&out.red, &out.green, &out.blue, &out.alpha};
  for (std::size_t i = 0; i < (has_alpha ? 4u : 3u); ++i) {
    // Skips the '#' and the pairs already read: i = 1 starts at offset 3. "#1e90ff" thus gives 30,
    // 144 and 255.
    const char* begin = text.data() + 1 + 2 * i;
    std::uint8_t byte = 0;
    auto [end, error] = std::from_chars(begin, begin + 2, byte, 16);
    // from_chars stops without an error at the first character that is no hex digit, provided it
    // has read one before. For "1g" it reports success after one character, and only the
    // comparison of end catches it.
    if (error != std::errc{} || end != begin + 2) return wrong(kForms);
    *parts[i] = byte;
  }
  // Set explicitly because the caller's colour may already hold another alpha.
  if (!has_alpha) out.alpha = 255;
  return {};
}

// Flag, or a margin {"width": u32, "height": u32}.
Status decode(const Json& value, PreventOverflow& out) {
  constexpr std::string_view kForms = "a boolean or {\"width\": u32, \"height\": u32}";
  if (value.is_boolean()) {
    out = value.get<bool>();
    return {};
  }
  // Two entries with both names present means exactly these keys, so an extra key is refused too.
  // The contains tests must stay ahead of the reads below: operator[] on a const object requires
  // the key to exist.
  if (!value.is_object() || value.size() != 2 || !value.contains("width") ||
      !value.contains("height")) {
    return wrong(kForms);
  }
  // Filled aside, so that out changes only when both numbers are valid.
  OverflowMargin margin;
  if (!decode_u32(value["width"], margin.width) || !decode_u32(value["height"], margin.height)) {
    return wrong(kForms);
  }
  out = margin;
  return {};
}

// Takes exactly the two keys, as the margin does, but the numbers may be negative or fractional.
Status decode(const Json& value, LogicalPosition& out) {
  constexpr std::string_view kForm = "a position {\"x\": number, \"y\": number}";
  if (!value.is_object() || value.size() != 2 || !value.contains("x") || !value.contains("y")) {
    return wrong(kForm);
  }
  if (!decode(value["x"], out.x) || !decode(value["y"], out.y)) return wrong(kForm);
  return {};
}

// The length comes from the array type itself; the wording in kForm has to follow by hand if that
// type changes.
Status decode(const Json& value, DataStoreIdentifier& out) {
  constexpr std::string_view kForm = "an array of 16 integers from 0 to 255";
  if (!value.is_array() || value.size() != out.size()) return wrong(kForm);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!decode_byte(value[i], out[i])) return wrong(kForm);
  }
  return {};
}

// Declared ahead of its body because the WindowEffects decoder calls it for state, radius and
// color.
template <typename T>
Status decode(const Json& value, std::optional<T>& out);

// Replaces the former content and stops at the first bad element, whose error is returned without
// its index. An empty array gives an empty vector.
template <typename T>
Status decode(const Json& value, std::vector<T>& out) {
  if (!value.is_array()) return wrong("an array");
  out.clear();
  for (const Json& item : value) {
    T element{};
    if (auto status = decode(item, element); !status) return status;
    out.push_back(std::move(element));
  }
  return {};
}

// {"effects": [...], "state"?, "radius"?, "color"?}
Status decode(const Json& value, WindowEffects& out) {
  if (!value.is_object()) return wrong("an effects object");
  for (const auto& [key, item] : value.items()) {
    Status status;
    if (key == "effects") {
      status = decode(item, out.effects);
    } else if (key == "state") {
      status = decode(item, out.state);
    } else if (key == "radius") {
      status = decode(item, out.radius);
    } else if (key == "color") {
      status = decode(item, out.color);
    } else {
      // A misspelt key is an error instead of being ignored, so "colour" does not silently lose
      // the setting.
      return std::unexpected("unknown effects key \"" + key + "\"");
    }
    // Prefixes nest: a bad radius ends up as: window setting "windowEffects": "radius": expected a
    // number.
    if (!status) return std::unexpected("\"" + key + "\": " + status.error());
  }
  // Tested after the loop, so an error in a key that is present is reported before the missing
  // one.
  if (!value.contains("effects")) return std::unexpected("\"effects\" is missing");
  return {};
}

// null stands for an absent setting.
template <typename T>
Status decode(const Json& value, std::optional<T>& out) {
  if (value.is_null()) {
    out.reset();
    return {};
  }
  // Read into a local first, so a failed read leaves the optional unchanged. This needs a T that
  // can be default-constructed.
  T inner{};
  if (auto status = decode(value, inner); !status) return status;
  out = std::move(inner);
  return {};
}

// url::Url has no empty state, so the proxy reads straight into the optional.
Status read_proxy(const Json& value, WindowDefinition& definition) {
  if (value.is_null()) {
    definition.proxy_url.reset();
    return {};
  }
  if (!value.is_string()) return wrong("a URL string");
  auto parsed = url::parse(value.get_ref<const std::string&>());
  if (!parsed) return std::unexpected("expected a URL: " + parsed.error());
  // The engine takes http and SOCKS5 proxies only, and needs a host to reach.
  if ((parsed->scheme() != "http" && parsed->scheme() != "socks5") || parsed->hostname().empty()) {
    return wrong("an http:// or socks5:// proxy address with a host");
  }
  definition.proxy_url = std::move(*parsed);
  return {};
}

// The field is a template argument, so each instantiation is a plain function that can stand in
// the table, and the field's type picks the decoder. width uses the double overload, which refuses
// null; min_width uses the optional one, where null clears it.
template <auto Member>
Status read_member(const Json& value, WindowDefinition& definition) {
  return decode(value, definition.*Member);
}

using D = WindowDefinition;

// Each row holds the key used in messages, the other accepted spellings and the reader. Rows
// follow the field order of WindowDefinition, and a row's position is its index into given_as. A
// spelling must belong to one row only, since find_setting returns the first match.
constexpr WindowSetting kSettings[] = {
    {"label", {}, read_member<&D::label>},
    {"create", {}, read_member<&D::create>},
    {"url", {}, read_member<&D::url>},
    {"userAgent", {"user-agent"}, read_member<&D::user_agent>},
    {"dragDropEnabled", {"drag-drop-enabled"}, read_member<&D::drag_drop_enabled>},
    {"center", {}, read_member<&D::center>},
    {"x", {}, read_member<&D::x>},
    {"y", {}, read_member<&D::y>},
    {"width", {}, read_member<&D::width>},
    {"height", {}, read_member<&D::height>},
    {"minWidth", {"min-width"}, read_member<&D::min_width>},
    {"minHeight", {"min-height"}, read_member<&D::min_height>},
    {"maxWidth", {"max-width"}, read_member<&D::max_width>},
    {"maxHeight", {"max-height"}, read_member<&D::max_height>},
    {"preventOverflow", {"prevent-overflow"}, read_member<&D::prevent_overflow>},
    {"resizable", {}, read_member<&D::resizable>},
    {"maximizable", {}, read_member<&D::maximizable>},
    {"minimizable", {}, read_member<&D::minimizable>},
    {"closable", {}, read_member<&D::closable>},
    {"title", {}, read_member<&D::title>},
    {"fullscreen", {}, read_member<&D::fullscreen>},
    {"focus", {}, read_member<&D::focus>},
    {"focusable", {}, read_member<&D::focusable>},
    {"transparent", {}, read_member<&D::transparent>},
    {"maximized", {}, read_member<&D::maximized>},
    {"visible", {}, read_member<&D::visible>},
    {"decorations", {}, read_member<&D::decorations>},
    {"alwaysOnBottom", {"always-on-bottom"}, read_member<&D::always_on_bottom>},
    {"alwaysOnTop", {"always-on-top"}, read_member<&D::always_on_top>},
    {"visibleOnAllWorkspaces",
     {"visible-on-all-workspaces"},
     read_member<&D::visible_on_all_workspaces>},
    {"contentProtected", {"content-protected"}, read_member<&D::content_protected>},
    {"skipTaskbar", {"skip-taskbar"}, read_member<&D::skip_taskbar>},
    {"windowClassname", {}, read_member<&D::window_classname>},
    {"theme", {}, read_member<&D::theme>},
    {"titleBarStyle", {"title-bar-style"}, read_member<&D::title_bar_style>},
    {"trafficLightPosition", {"traffic-light-position"}, read_member<&D::traffic_light_position>},
    {"hiddenTitle", {"hidden-title"}, read_member<&D::hidden_title>},
    {"acceptFirstMouse", {"accept-first-mouse"}, read_member<&D::accept_first_mouse>},
    {"tabbingIdentifier", {"tabbing-identifier"}, read_member<&D::tabbing_identifier>},
    {"additionalBrowserArgs",
     {"additional-browser-args"},
     read_member<&D::additional_browser_args>},
    {"shadow", {}, read_member<&D::shadow>},
    {"windowEffects", {"window-effects"}, read_member<&D::window_effects>},
    {"incognito", {}, read_member<&D::incognito>},
    {"parent", {}, read_member<&D::parent>},
    {"proxyUrl", {"proxy-url"}, read_proxy},
    {"zoomHotkeysEnabled", {"zoom-hotkeys-enabled"}, read_member<&D::zoom_hotkeys_enabled>},
    {"browserExtensionsEnabled",
     {"browser-extensions-enabled"},
     read_member<&D::browser_extensions_enabled>},
    {"useHttpsScheme", {"use-https-scheme"}, read_member<&D::use_https_scheme>},
    {"devtools", {}, read_member<&D::devtools>},
    {"backgroundColor", {"background-color"}, read_member<&D::background_color>},
    {"backgroundThrottling", {"background-throttling"}, read_member<&D::background_throttling>},
    {"javascriptDisabled", {"javascript-disabled"}, read_member<&D::javascript_disabled>},
    {"allowLinkPreview", {"allow-link-preview"}, read_member<&D::allow_link_preview>},
    {"disableInputAccessoryView",
     {"disable-input-accessory-view", "disable_input_accessory_view"},
     read_member<&D::disable_input_accessory_view>},
    {"dataDirectory", {"data-directory"}, read_member<&D::data_directory>},
    {"dataStoreIdentifier", {"data-store-identifier"}, read_member<&D::data_store_identifier>},
    {"scrollBarStyle", {"scroll-bar-style"}, read_member<&D::scroll_bar_style>},
    {"activityName", {"activity-name"}, read_member<&D::activity_name>},
    {"createdByActivityName",
     {"created-by-activity-name"},
     read_member<&D::created_by_activity_name>},
    {"requestedBySceneIdentifier",
     {"requested-by-scene-identifier"},
     read_member<&D::requested_by_scene_identifier>},
    {"generalAutofillEnabled",
     {"general-autofill-enabled"},
     read_member<&D::general_autofill_enabled>},
};
// Catches a row added or lost by accident. It cannot notice a row bound to the wrong field, nor a
// new field without a row.
static_assert(std::size(kSettings) == 61);

// Scans the table with exact, case-sensitive comparison. The pointer leads into kSettings itself,
// which lets the caller compute the row's index by subtraction.
const WindowSetting* find_setting(std::string_view name) {
  for (const WindowSetting& setting : kSettings) {
    if (setting.key == name || std::ranges::find(setting.aliases, name) != setting.aliases.end()) {
      return &setting;
    }
  }
  return nullptr;
}

}  // namespace

// The span views a table with static storage, so it stays valid for as long as the program runs.
std::span<const WindowSetting> window_settings() { return kSettings; }

std::expected<WindowDefinition, std::string> window_definition_from_json(const Json& object) {
  if (!object.is_object()) return std::unexpected("a window definition must be a JSON object");
  WindowDefinition definition;
  // An empty entry means the setting has not been seen, which holds only because no empty name is
  // ever stored here.
  std::array<std::string, std::size(kSettings)> given_as{};  // spelling used, once seen
  for (const auto& [name, value] : object.items()) {
    // The empty name is refused before the lookup; recorded in given_as, it would look like a
    // setting not yet seen.
    const WindowSetting* setting = name.empty() ? nullptr : find_setting(name);
    if (setting == nullptr) return std::unexpected("unknown window setting \"" + name + "\"");
    const auto index = static_cast<std::size_t>(setting - kSettings);
    // A key and its aliases share one index, so "minWidth" beside "min-width" is refused although
    // they are different names to JSON. The message quotes both spellings.
    if (!given_as[index].empty()) {
      return std::unexpected("window setting \"" + std::string(setting->key) +
                             "\" is given twice, as \"" + given_as[index] + "\" and as \"" + name +
                             "\"");
    }
    given_as[index] = name;
    // A failed read may leave the definition partly filled, but it is a local and goes away with
    // the error.
    if (auto status = setting->read(value, definition); !status) {
      return std::unexpected("window setting \"" + std::string(setting->key) +
                             "\": " + status.error());
    }
  }
  // Settings the object did not name keep their defaults, so {} yields a complete default window.
  return definition;
}

}  // namespace velmo::definition
