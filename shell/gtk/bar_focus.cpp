#include "shell/gtk/bar_focus.h"

#include <gdk/gdkkeysyms.h>

#include <string>
#include <vector>

#include "shell/gtk/window_layout.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

// A bar stands when it is shown and takes room (a closed find bar stays shown, folded away).
bool stands(GtkWidget* bar) {
  return gtk_widget_is_visible(bar) && gtk_widget_get_allocated_height(bar) > 1;
}

bool holds(GtkWidget* place, GtkWidget* focus) {
  return focus != nullptr && (focus == place || gtk_widget_is_ancestor(focus, place));
}

}  // namespace

BarFocus::BarFocus(GtkWindow* window, GtkBox* column, WebKitWebView* view)
    : window_(window), column_(column), view_(GTK_WIDGET(view)) {
  g_signal_connect(window, "key-press-event", G_CALLBACK(&BarFocus::on_key), this);
}

BarFocus::~BarFocus() {
  g_signal_handlers_disconnect_by_data(window_, this);
  for (GtkLabel* landing : landed_) g_signal_handlers_disconnect_by_data(landing, this);
}

gboolean BarFocus::on_landing_left(GtkWidget* landing, GdkEvent*, gpointer) {
  gtk_label_set_selectable(GTK_LABEL(landing), FALSE);
  return FALSE;
}

gboolean BarFocus::on_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& self = *static_cast<BarFocus*>(data);
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  if (event->keyval != GDK_KEY_F6 || (modifiers & ~GDK_SHIFT_MASK) != 0) return FALSE;
  // The engine hands a key the page left back to the window: the same press, acted on once.
  if (self.last_press_ && *self.last_press_ == event->time) return FALSE;
  self.last_press_ = event->time;
  self.backward_ = (modifiers & GDK_SHIFT_MASK) != 0;
  // After this press has reached every handler (a prompt's arming among them), before the next.
  self.moving_.reset(g_idle_source_new());
  g_source_set_priority(self.moving_.get(), G_PRIORITY_HIGH);
  g_source_set_callback(self.moving_.get(), &BarFocus::on_move, data, nullptr);
  g_source_attach(self.moving_.get(), nullptr);
  // The press goes on as it would: a prompt bar must see it to make its answers wait again (the
  // page may see it too, but the move is already under way).
  return FALSE;
}

gboolean BarFocus::on_move(gpointer data) {
  auto& self = *static_cast<BarFocus*>(data);
  self.moving_.reset();
  self.move();
  return G_SOURCE_REMOVE;
}

void BarFocus::move() {
  // The page first, then the bars from the top.
  std::vector<GtkWidget*> places{view_};
  const GListPtr children(gtk_container_get_children(GTK_CONTAINER(column_)));
  for (GList* item = children.get(); item; item = item->next) {
    auto* child = static_cast<GtkWidget*>(item->data);
    if (child != view_ && stands(child)) places.push_back(child);
  }
  GtkWidget* focus = gtk_window_get_focus(window_);
  std::size_t current = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (holds(places[i], focus)) current = i;
  }
  const std::size_t count = places.size();
  for (std::size_t step = 1; step <= count; ++step) {
    const std::size_t next =
        backward_ ? (current + count - step) % count : (current + step) % count;
    GtkWidget* place = places[next];
    if (place == view_) {
      gtk_widget_grab_focus(view_);
      log::debug("F6: the focus goes to the page");
      return;
    }
    if (GtkLabel* landing = bar_landing(place)) {
      if (landed_.insert(landing).second) {
        g_signal_connect(landing, "focus-out-event", G_CALLBACK(&BarFocus::on_landing_left), this);
      }
      // A label takes the focus only while selectable.
      gtk_label_set_selectable(landing, TRUE);
      gtk_widget_grab_focus(GTK_WIDGET(landing));
      log::debug(std::string("F6: the focus goes to the ") + gtk_widget_get_name(place));
      return;
    }
    // The bar's first control that takes the focus; a bar with none is passed over.
    if (gtk_widget_child_focus(place, GTK_DIR_TAB_FORWARD)) {
      log::debug(std::string("F6: the focus goes to the ") + gtk_widget_get_name(place));
      return;
    }
  }
}

}  // namespace velmo::shell::gtk
