/*
 * Holds the fixed command names of each group, split into those its default set allows and the
 * rest, and hands them out as spans. The permission catalogue walks these groups and makes an
 * allow and a deny permission for each command, listing the allow ones of the first half in the
 * group's default set. The arrays have static storage, so the spans and views stay valid for the
 * whole run. Moving a name between two lists therefore changes what pages with the default set may
 * call, not which permissions exist.
 */
#include "access/catalog_groups.h"

#include <array>

namespace velmo::access {
namespace {

using namespace std::string_view_literals;

// The "sv" suffix makes the array deduce string_view elements, which the spans in GroupCommands
// need; plain literals would deduce character pointers. With 8 names here and 7 in kAppOther, the
// group gets 15 commands and so 30 permissions.
constexpr std::array kAppDefault = {
    "bundle_type"sv,
    "identifier"sv,
    "name"sv,
    "register_listener"sv,
    "remove_listener"sv,
    "shell_version"sv,
    "supports_multiple_windows"sv,
    "version"sv,
};
// Names here still get their permissions in the catalogue, but a capability must list them one by
// one, as in "core:app:allow-app-hide", because the default set leaves them out.
constexpr std::array kAppOther = {
    "app_hide"sv,
    "app_show"sv,
    "default_window_icon"sv,
    "fetch_data_store_identifiers"sv,
    "remove_data_store"sv,
    "set_app_theme"sv,
    "set_dock_visibility"sv,
};

// A name needs to be unique only within its group: "new" stands in the image, menu and tray lists,
// and each group keeps its own permission map.
constexpr std::array kEventDefault = {"emit"sv, "emit_to"sv, "listen"sv, "unlisten"sv};

constexpr std::array kImageDefault = {"from_bytes"sv, "from_path"sv, "new"sv, "rgba"sv, "size"sv};

constexpr std::array kMenuDefault = {
    "append"sv,
    "create_default"sv,
    "get"sv,
    "insert"sv,
    "is_checked"sv,
    "is_enabled"sv,
    "items"sv,
    "new"sv,
    "popup"sv,
    "prepend"sv,
    "remove"sv,
    "remove_at"sv,
    "set_accelerator"sv,
    "set_as_app_menu"sv,
    "set_as_help_menu_for_nsapp"sv,
    "set_as_window_menu"sv,
    "set_as_windows_menu_for_nsapp"sv,
    "set_checked"sv,
    "set_enabled"sv,
    "set_icon"sv,
    "set_text"sv,
    "text"sv,
};

constexpr std::array kPathDefault = {
    "basename"sv, "dirname"sv,   "extname"sv, "is_absolute"sv,
    "join"sv,     "normalize"sv, "resolve"sv, "resolve_directory"sv,
};

constexpr std::array kResourcesDefault = {"close"sv};

constexpr std::array kTrayDefault = {
    "get_by_id"sv,
    "new"sv,
    "remove_by_id"sv,
    "set_icon"sv,
    "set_icon_as_template"sv,
    "set_icon_with_as_template"sv,
    "set_menu"sv,
    "set_show_menu_on_left_click"sv,
    "set_temp_dir_path"sv,
    "set_title"sv,
    "set_tooltip"sv,
    "set_visible"sv,
};

// Beside the queries, this list lets pages with the default set call internal_toggle_devtools; the
// commands that create, move or close web views are in kWebviewOther.
constexpr std::array kWebviewDefault = {
    "get_all_webviews"sv,
    "internal_toggle_devtools"sv,
    "webview_position"sv,
    "webview_size"sv,
};
constexpr std::array kWebviewOther = {
    "clear_all_browsing_data"sv,
    "create_webview"sv,
    "create_webview_window"sv,
    "print"sv,
    "reparent"sv,
    "set_webview_auto_resize"sv,
    "set_webview_background_color"sv,
    "set_webview_focus"sv,
    "set_webview_position"sv,
    "set_webview_size"sv,
    "set_webview_zoom"sv,
    "webview_close"sv,
    "webview_hide"sv,
    "webview_show"sv,
};

// The internal_toggle_maximize command is in the default set while toggle_maximize is in
// kWindowOther, so a grant of the default set covers the first and not the second.
constexpr std::array kWindowDefault = {
    "activity_name"sv,
    "available_monitors"sv,
    "current_monitor"sv,
    "cursor_position"sv,
    "get_all_windows"sv,
    "inner_position"sv,
    "inner_size"sv,
    "internal_toggle_maximize"sv,
    "is_always_on_top"sv,
    "is_closable"sv,
    "is_decorated"sv,
    "is_enabled"sv,
    "is_focused"sv,
    "is_fullscreen"sv,
    "is_maximizable"sv,
    "is_maximized"sv,
    "is_minimizable"sv,
    "is_minimized"sv,
    "is_resizable"sv,
    "is_visible"sv,
    "monitor_from_point"sv,
    "outer_position"sv,
    "outer_size"sv,
    "primary_monitor"sv,
    "scale_factor"sv,
    "scene_identifier"sv,
    "theme"sv,
    "title"sv,
};
constexpr std::array kWindowOther = {
    "center"sv,
    "close"sv,
    "create"sv,
    "destroy"sv,
    "hide"sv,
    "internal_on_mousedown"sv,
    "internal_on_mousemove"sv,
    "maximize"sv,
    "minimize"sv,
    "request_user_attention"sv,
    "set_always_on_bottom"sv,
    "set_always_on_top"sv,
    "set_background_color"sv,
    "set_badge_count"sv,
    "set_badge_label"sv,
    "set_closable"sv,
    "set_content_protected"sv,
    "set_cursor_grab"sv,
    "set_cursor_icon"sv,
    "set_cursor_position"sv,
    "set_cursor_visible"sv,
    "set_decorations"sv,
    "set_effects"sv,
    "set_enabled"sv,
    "set_focus"sv,
    "set_fullscreen"sv,
    "set_icon"sv,
    "set_ignore_cursor_events"sv,
    "set_max_size"sv,
    "set_maximizable"sv,
    "set_min_size"sv,
    "set_minimizable"sv,
    "set_overlay_icon"sv,
    "set_position"sv,
    "set_progress_bar"sv,
    "set_resizable"sv,
    "set_shadow"sv,
    "set_size"sv,
    "set_size_constraints"sv,
    "set_skip_taskbar"sv,
    "set_theme"sv,
    "set_title"sv,
    "set_title_bar_style"sv,
    "set_visible_on_all_workspaces"sv,
    "show"sv,
    "start_dragging"sv,
    "start_resize_dragging"sv,
    "toggle_maximize"sv,
    "unmaximize"sv,
    "unminimize"sv,
};

constexpr std::array kLogDefault = {"log"sv};

constexpr std::array kNotificationDefault = {
    "batch"sv,
    "cancel"sv,
    "check_permissions"sv,
    "create_channel"sv,
    "delete_channel"sv,
    "get_active"sv,
    "get_pending"sv,
    "is_permission_granted"sv,
    "list_channels"sv,
    "notify"sv,
    "permission_state"sv,
    "register_action_types"sv,
    "register_listener"sv,
    "remove_active"sv,
    "request_permission"sv,
    "show"sv,
};

// Pins the sizes of the lists outside the default sets, so adding or dropping a name there stops
// the build until the number is changed as well. The default lists have no such check.
static_assert(kAppOther.size() == 7);
static_assert(kWebviewOther.size() == 14);
static_assert(kWindowOther.size() == 50);

// Marks a group whose default set covers all its commands; the loop over its other commands then
// runs zero times.
constexpr std::span<const std::string_view> kNone{};

// Keys must be distinct, because the catalogue inserts with emplace, which keeps the first entry
// and ignores a second one under the same key. The plain "core" group is absent here: it has no
// commands of its own and is built from kCoreDefaultMembers.
constexpr std::array kGroups = {
    GroupCommands{"core:app", kAppDefault, kAppOther},
    GroupCommands{"core:event", kEventDefault, kNone},
    GroupCommands{"core:image", kImageDefault, kNone},
    GroupCommands{"core:menu", kMenuDefault, kNone},
    GroupCommands{"core:path", kPathDefault, kNone},
    GroupCommands{"core:resources", kResourcesDefault, kNone},
    GroupCommands{"core:tray", kTrayDefault, kNone},
    GroupCommands{"core:webview", kWebviewDefault, kWebviewOther},
    GroupCommands{"core:window", kWindowDefault, kWindowOther},
    GroupCommands{"log", kLogDefault, kNone},
    GroupCommands{"notification", kNotificationDefault, kNone},
};

// A new "core:" group in kGroups must be added here too, or "core:default" will not include it.
// The log and notification groups are left out, so a capability has to name their sets separately.
constexpr std::array kCoreDefaultMembers = {
    "core:path:default"sv,      "core:event:default"sv, "core:window:default"sv,
    "core:webview:default"sv,   "core:app:default"sv,   "core:image:default"sv,
    "core:resources:default"sv, "core:menu:default"sv,  "core:tray:default"sv,
};

}  // namespace

std::span<const GroupCommands> catalog_groups() { return kGroups; }

std::span<const std::string_view> core_default_members() { return kCoreDefaultMembers; }

}  // namespace velmo::access
