/*
 * Builds the GTK top-level window that a definition describes and returns it unshown.
 * create_native_window() makes the widget, then applies size limits, placement, flags and initial
 * state, with helpers for the parts that take several steps. All of it runs before the window
 * first appears, so states such as maximised or fullscreen are remembered and take effect when it
 * is shown.
 */
#include "shell/gtk/native_window.h"

#include <cmath>
#include <limits>

#include "shell/gtk/gobject/gobject_ptr.h"

namespace velmo::shell::gtk {
namespace {

// Rounds to the nearest whole pixel, halves away from zero: 799.5 gives 800.
int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

void apply_size_constraints(GtkWindow* window, const definition::WindowDefinition& settings) {
  GdkGeometry geometry{};
  int hints = 0;
  // Each edge is a constraint of its own: a missing minimum is 0, a missing maximum unbounded.
  if (settings.min_width || settings.min_height) {
    geometry.min_width = pixels(settings.min_width.value_or(0));
    geometry.min_height = pixels(settings.min_height.value_or(0));
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (settings.max_width || settings.max_height) {
    // A maximum width of 800 alone gives 800 by 32767, which leaves the height practically free.
    constexpr int kUnbounded = std::numeric_limits<short>::max();
    geometry.max_width = settings.max_width ? pixels(*settings.max_width) : kUnbounded;
    geometry.max_height = settings.max_height ? pixels(*settings.max_height) : kUnbounded;
    hints |= GDK_HINT_MAX_SIZE;
  }
  // GTK reads only the fields whose hint bit is set, so a lone minimum leaves the maximum fields
  // unused.
  if (hints) gtk_window_set_geometry_hints(window, nullptr, &geometry, GdkWindowHints(hints));
}

void apply_icon(GtkWindow* window, const content::RgbaImageView& icon) {
  // The pixels live in the executable's read-only data for the whole run.
  auto bytes = adopt(g_bytes_new_static(icon.pixels.data(), icon.pixels.size()));
  // Four samples of 8 bits and no row padding: an icon 32 pixels wide has rows of 128 bytes. The
  // pixbuf keeps its own reference to the bytes.
  auto pixbuf = adopt(gdk_pixbuf_new_from_bytes(
      bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
      static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
  gtk_window_set_icon(window, pixbuf.get());
}

void apply_transparency(GtkWindow* window) {
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
  // Null when the screen has no visual with alpha; the window then keeps its default one. The
  // visual has to be chosen before the window is realised.
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
    gtk_widget_set_visual(GTK_WIDGET(window), visual);
  }
  // Stops GTK painting the theme's background behind the content.
  gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
}

}  // namespace

GtkWindow* create_native_window(const definition::WindowDefinition& settings,
                                const definition::WindowAttributes& derived,
                                const std::optional<content::RgbaImageView>& icon) {
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, derived.title.c_str());
  gtk_window_set_default_size(window, pixels(derived.client_size.width),
                              pixels(derived.client_size.height));
  apply_size_constraints(window, settings);
  // An explicit position wins over centring; with neither, the window manager chooses the place.
  if (derived.position) {
    gtk_window_move(window, pixels(derived.position->x), pixels(derived.position->y));
  } else if (settings.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  gtk_window_set_resizable(window, settings.resizable);
  gtk_window_set_deletable(window, settings.closable);
  gtk_window_set_decorated(window, settings.decorations);
  gtk_window_set_keep_above(window, settings.always_on_top);
  gtk_window_set_keep_below(window, derived.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
  gtk_window_set_accept_focus(window, settings.focusable);
  gtk_window_set_focus_on_map(window, settings.focus);
  if (settings.visible_on_all_workspaces) gtk_window_stick(window);
  if (settings.maximized) gtk_window_maximize(window);
  if (settings.fullscreen) gtk_window_fullscreen(window);
  if (settings.transparent) apply_transparency(window);
  if (icon) apply_icon(window, *icon);
  return window;
}

}  // namespace velmo::shell::gtk
