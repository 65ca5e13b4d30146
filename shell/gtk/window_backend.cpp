/*
 * Answers queries about one GTK window and its web view, and passes commands on to them. GTK and
 * GDK measure in logical pixels, so each size and position is multiplied by the window's scale
 * factor on its way out. Several answers come from the GdkWindow, which exists only once the
 * window is realized; until then they fall back to zeros, cleared flags or no monitor. Maximizing,
 * minimizing and fullscreen are requests to the window manager, so a query straight after one may
 * still see the old state.
 */
#include "shell/gtk/window_backend.h"

#include <string>

#include "shell/gtk/display.h"
#include "shell/gtk/gobject/gobject_ptr.h"

namespace velmo::shell::gtk {
namespace {

// Without a GdkWindow the result has no bits set, so each flag tested on it reads as off.
GdkWindowState state_of(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk ? gdk_window_get_state(gdk) : GdkWindowState{};
}

// Widening to 64 bits before multiplying keeps the product from overflowing an int. At scale 2,
// the point (100, -20) becomes (200, -40); negative values are normal for a window partly off the
// screen.
PixelPoint scaled_point(int x, int y, int scale) {
  return PixelPoint{.x = std::int64_t{x} * scale, .y = std::int64_t{y} * scale};
}

PixelSize scaled_size(int width, int height, int scale) {
  return PixelSize{.width = std::int64_t{width} * scale, .height = std::int64_t{height} * scale};
}

}  // namespace

int GtkWindowBackend::scale() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window)); }

// The extents include the window manager's title bar and borders, which is what sets the outer
// size and position apart from the inner ones.
GdkRectangle GtkWindowBackend::frame() const {
  GdkRectangle extents{};
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window))) {
    gdk_window_get_frame_extents(gdk, &extents);
  }
  return extents;
}

BackendResult<std::string> GtkWindowBackend::title() const {
  const char* title = gtk_window_get_title(window);
  // GTK returns null for a window whose title was never set, and a std::string must not be built
  // from null.
  return std::string(title ? title : "");
}

BackendResult<double> GtkWindowBackend::scale_factor() const {
  return static_cast<double>(scale());
}

BackendResult<PixelSize> GtkWindowBackend::inner_size() const {
  int width = 0;
  int height = 0;
  gtk_window_get_size(window, &width, &height);
  return scaled_size(width, height, scale());
}

BackendResult<PixelPoint> GtkWindowBackend::inner_position() const {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  int x = 0;
  int y = 0;
  // The origin is that of the window's own area in screen coordinates, without the window
  // manager's frame.
  if (gdk) gdk_window_get_origin(gdk, &x, &y);
  return scaled_point(x, y, scale());
}

BackendResult<PixelSize> GtkWindowBackend::outer_size() const {
  const GdkRectangle extents = frame();
  return scaled_size(extents.width, extents.height, scale());
}

BackendResult<PixelPoint> GtkWindowBackend::outer_position() const {
  const GdkRectangle extents = frame();
  return scaled_point(extents.x, extents.y, scale());
}

BackendResult<WindowState> GtkWindowBackend::state() const {
  // One snapshot serves the three flags tested below, so they describe the same moment.
  const GdkWindowState state = state_of(window);
  const bool resizable = gtk_window_get_resizable(window) != FALSE;
  return WindowState{
      .always_on_top = (state & GDK_WINDOW_STATE_ABOVE) != 0,
      .closable = gtk_window_get_deletable(window) != FALSE,
      .decorated = gtk_window_get_decorated(window) != FALSE,
      .enabled = gtk_widget_is_sensitive(GTK_WIDGET(window)) != FALSE,
      .focused = gtk_window_is_active(window) != FALSE,
      .fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0,
      // A window that cannot be resized cannot be maximized either.
      .maximizable = resizable,
      .maximized = gtk_window_is_maximized(window) != FALSE,
      // Every normal window of this desktop can be minimized.
      .minimizable = gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_NORMAL,
      .minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0,
      .resizable = resizable,
      .visible = gtk_widget_is_visible(GTK_WIDGET(window)) != FALSE,
  };
}

BackendResult<Theme> GtkWindowBackend::theme() const {
  GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window));
  // g_object_get writes through untyped pointers: the variable must be a gboolean, which is wider
  // than a C++ bool. The theme name arrives as a new string, which GCharPtr frees.
  gboolean prefer_dark = FALSE;
  GCharPtr theme_name;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               theme_name.put(), nullptr);
  const std::string name = theme_name ? theme_name.get() : "";
  // Either sign is enough: with the preference off, a theme called "Adwaita-dark" still counts as
  // dark, while plain "Adwaita" counts as light.
  return prefer_dark || name.ends_with("-dark") || name.ends_with(":dark") ? Theme::kDark
                                                                           : Theme::kLight;
}

BackendResult<std::optional<Monitor>> GtkWindowBackend::current_monitor() const {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  // Having no monitor yet is a successful answer with an empty optional, not a failure.
  if (!gdk) return std::optional<Monitor>();
  return monitor_of(gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk));
}

BackendResult<void> GtkWindowBackend::toggle_maximize() {
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
  return {};
}

BackendResult<void> GtkWindowBackend::minimize() {
  gtk_window_iconify(window);
  return {};
}

BackendResult<void> GtkWindowBackend::toggle_fullscreen() {
  if (state_of(window) & GDK_WINDOW_STATE_FULLSCREEN) {
    gtk_window_unfullscreen(window);
  } else {
    gtk_window_fullscreen(window);
  }
  return {};
}

BackendResult<void> GtkWindowBackend::close() {
  // This takes the same path as the title bar's close button: a delete-event handler can still
  // keep the window open, so success means that closing was requested.
  gtk_window_close(window);
  return {};
}

BackendResult<PixelPoint> GtkWindowBackend::webview_position() const {
  int x = 0;
  int y = 0;
  // Translates the view's top left corner into the window's coordinates. When GTK cannot do so, as
  // before both are realized, it stores nothing and the zeros stand. A view 30 below the window's
  // top gives y = 60 at scale 2.
  gtk_widget_translate_coordinates(GTK_WIDGET(view), GTK_WIDGET(window), 0, 0, &x, &y);
  return scaled_point(x, y, scale());
}

BackendResult<PixelSize> GtkWindowBackend::webview_size() const {
  return scaled_size(gtk_widget_get_allocated_width(GTK_WIDGET(view)),
                     gtk_widget_get_allocated_height(GTK_WIDGET(view)), scale());
}

BackendResult<void> GtkWindowBackend::toggle_devtools() {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  if (!webkit_settings_get_enable_developer_extras(settings)) {
    // Returning here leaves `devtools_open` as it was, since no inspector was shown or closed.
    return failed("the developer tools are switched off for this web view");
  }
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
  if (devtools_open) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
  devtools_open = !devtools_open;
  return {};
}

BackendResult<void> GtkWindowBackend::run_edit_command(EditCommand command) {
  // The starting value keeps `name` valid for a value outside the enumerators; copying does not
  // alter the page.
  const char* name = WEBKIT_EDITING_COMMAND_COPY;
  switch (command) {
    case EditCommand::kCopy:
      name = WEBKIT_EDITING_COMMAND_COPY;
      break;
    case EditCommand::kCut:
      name = WEBKIT_EDITING_COMMAND_CUT;
      break;
    case EditCommand::kPaste:
      name = WEBKIT_EDITING_COMMAND_PASTE;
      break;
    case EditCommand::kSelectAll:
      name = WEBKIT_EDITING_COMMAND_SELECT_ALL;
      break;
    case EditCommand::kUndo:
      name = WEBKIT_EDITING_COMMAND_UNDO;
      break;
    case EditCommand::kRedo:
      name = WEBKIT_EDITING_COMMAND_REDO;
      break;
  }
  // The command is sent to the web process and no result is awaited, so success does not tell
  // whether the page had anything to copy or undo.
  webkit_web_view_execute_editing_command(view, name);
  return {};
}

}  // namespace velmo::shell::gtk
