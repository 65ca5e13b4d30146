#include "shell/gtk/native_window.h"

#include <cmath>
#include <limits>

#include "shell/gtk/gobject_ptr.h"

namespace velmo::shell::gtk {
namespace {

int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

void apply_size_constraints(GtkWindow* window, const definition::WindowAttributes& attributes) {
  GdkGeometry geometry{};
  int hints = 0;
  // Each edge is a constraint of its own: a missing minimum is 0, a missing maximum unbounded.
  if (attributes.min_width || attributes.min_height) {
    geometry.min_width = pixels(attributes.min_width.value_or(0));
    geometry.min_height = pixels(attributes.min_height.value_or(0));
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (attributes.max_width || attributes.max_height) {
    constexpr int kUnbounded = std::numeric_limits<short>::max();
    geometry.max_width = attributes.max_width ? pixels(*attributes.max_width) : kUnbounded;
    geometry.max_height = attributes.max_height ? pixels(*attributes.max_height) : kUnbounded;
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(window, nullptr, &geometry, GdkWindowHints(hints));
}

void apply_icon(GtkWindow* window, const content::RgbaImage& icon) {
  // The pixels live in the executable's read-only data for the whole run.
  GBytesPtr bytes(g_bytes_new_static(icon.pixels.data(), icon.pixels.size()));
  auto pixbuf = adopt(gdk_pixbuf_new_from_bytes(
      bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
      static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
  gtk_window_set_icon(window, pixbuf.get());
}

void apply_transparency(GtkWindow* window) {
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
    gtk_widget_set_visual(GTK_WIDGET(window), visual);
  }
  gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
}

}  // namespace

GtkWindow* create_native_window(const definition::WindowAttributes& attributes,
                                const std::optional<content::RgbaImage>& icon) {
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, attributes.title.c_str());
  gtk_window_set_default_size(window, pixels(attributes.client_size.width),
                              pixels(attributes.client_size.height));
  apply_size_constraints(window, attributes);
  if (attributes.position) {
    gtk_window_move(window, pixels(attributes.position->x), pixels(attributes.position->y));
  } else if (attributes.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  gtk_window_set_resizable(window, attributes.resizable);
  gtk_window_set_deletable(window, attributes.closable);
  gtk_window_set_decorated(window, attributes.decorations);
  gtk_window_set_keep_above(window, attributes.always_on_top);
  gtk_window_set_keep_below(window, attributes.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, attributes.skip_taskbar);
  gtk_window_set_accept_focus(window, attributes.focusable);
  gtk_window_set_focus_on_map(window, attributes.focus);
  if (attributes.visible_on_all_workspaces) gtk_window_stick(window);
  if (attributes.maximized) gtk_window_maximize(window);
  if (attributes.fullscreen) gtk_window_fullscreen(window);
  if (attributes.transparent) apply_transparency(window);
  if (icon) apply_icon(window, *icon);
  return window;
}

}  // namespace velmo::shell::gtk
