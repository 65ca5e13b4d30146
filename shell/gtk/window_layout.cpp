#include "shell/gtk/window_layout.h"

namespace velmo::shell::gtk {
namespace {

// The slot and landing of a placed bar, kept on the widget itself: the column's children are
// then all there is to read, whichever owner placed them.
constexpr const char* kSlotKey = "velmo-bar-slot";
constexpr const char* kLandingKey = "velmo-bar-landing";

BarSlot slot_of(GtkWidget* child) {
  // Stored one above the slot's value: no data (null) reads as the menu bar's slot.
  const auto stored = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(child), kSlotKey));
  return stored == 0 ? BarSlot::kMenu : static_cast<BarSlot>(stored - 1);
}

}  // namespace

void place_bar(GtkBox* column, BarSlot slot, GtkWidget* bar, GtkLabel* landing) {
  g_object_set_data(G_OBJECT(bar), kSlotKey, GINT_TO_POINTER(static_cast<int>(slot) + 1));
  if (landing) g_object_set_data(G_OBJECT(bar), kLandingKey, landing);
  if (gtk_widget_get_parent(bar) != GTK_WIDGET(column)) {
    gtk_box_pack_start(column, bar, FALSE, FALSE, 0);
  }
  // Before the first child of a later slot; the menu bar's slot comes first.
  int position = 0;
  const GListPtr children(gtk_container_get_children(GTK_CONTAINER(column)));
  for (GList* item = children.get(); item; item = item->next) {
    auto* child = static_cast<GtkWidget*>(item->data);
    if (child == bar) continue;
    if (slot_of(child) > slot) break;
    ++position;
  }
  gtk_box_reorder_child(column, bar, position);
}

GtkLabel* bar_landing(GtkWidget* bar) {
  return static_cast<GtkLabel*>(g_object_get_data(G_OBJECT(bar), kLandingKey));
}

WindowLayout::WindowLayout(WebKitWebView* view)
    : column_(retain(GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)))) {
  place(BarSlot::kPage, GTK_WIDGET(view));
  // The page takes the room the bars leave.
  gtk_box_set_child_packing(column_.get(), GTK_WIDGET(view), TRUE, TRUE, 0, GTK_PACK_START);
  gtk_widget_show(widget());
}

}  // namespace velmo::shell::gtk
