/*
 * Turns menu snapshots into GTK widgets, as a window's menu bar or as a popup over its web view,
 * and reports clicks back. MenuBuilder walks a snapshot recursively and gives each clickable item
 * its own Activation, which leads from GTK's signal through on_activate() to activated_. The
 * widgets may outlive the presenter, so they reach it through a weak lease. Windows are looked up
 * by label on each call, and a bar's pointer and accelerator group are kept in the window's
 * backend.
 */
#include "shell/gtk/menu_presenter.h"

#include <cctype>

#include "shell/groups/image_group.h"
#include "shell/gtk/webkit_ptr.h"
#include "shell/gtk/window_layout.h"
#include "shell/policy/accelerator.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

// What a menu item needs when it is clicked, possibly long after the snapshot it was built from is
// gone; hence the copies. The signal connection owns it.
struct Activation {
  handle::Lease<GtkMenuPresenter>::Weak presenter;
  std::string window;
  MenuSnapshot item;
};

// GLib calls this when the signal connection is released, for instance as the widget is destroyed,
// so an Activation is freed even if its item was never clicked.
void free_activation(gpointer data, GClosure*) { delete static_cast<Activation*>(data); }

void on_activate(GtkMenuItem*, gpointer data) {
  const auto& activation = *static_cast<Activation*>(data);
  // A check item's state after the click is the menu bars' to tell, from the model.
  if (auto* presenter = activation.presenter.get()) {
    presenter->activated(activation.window, activation.item);
  }
}

GtkWidget* icon_image(const ImageResource& icon) {
  const RgbaImage& image = icon.image();
  // g_bytes_new copies the pixels, so the pixbuf does not depend on the icon resource staying
  // alive. Rows are tightly packed at four bytes per pixel: a 32 pixel wide image has a stride of
  // 128 bytes.
  const auto bytes = adopt(g_bytes_new(image.rgba.data(), image.rgba.size()));
  auto pixbuf = adopt(gdk_pixbuf_new_from_bytes(
      bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
      static_cast<int>(image.height), static_cast<int>(image.width * 4)));
  // The result is 16 by 16 whatever the source's shape, so an image that is not square is
  // stretched.
  auto scaled = adopt(gdk_pixbuf_scale_simple(pixbuf.get(), 16, 16, GDK_INTERP_BILINEAR));
  return gtk_image_new_from_pixbuf(scaled.get());
}

// Needed only while the tree is built: the items hold copies of the lease and the window label,
// not a pointer to the builder. A null accelerator group builds a menu without shortcuts.
class MenuBuilder {
 public:
  MenuBuilder(handle::Lease<GtkMenuPresenter>::Weak presenter, std::string window,
              GtkAccelGroup* accelerators)
      : presenter_(std::move(presenter)), window_(std::move(window)), accelerators_(accelerators) {}

  void fill(GtkMenuShell* shell, const MenuSnapshot& menu) {
    for (const MenuSnapshot& item : menu.items) {
      gtk_menu_shell_append(shell, widget_for(item));
    }
  }

 private:
  GtkWidget* widget_for(const MenuSnapshot& item) {
    if (item.kind == MenuNodeKind::kSeparator) return gtk_separator_menu_item_new();
    GtkWidget* widget = nullptr;
    if (item.kind == MenuNodeKind::kCheck) {
      widget = gtk_check_menu_item_new_with_mnemonic(item.text.c_str());
      // Must come before the "activate" handler is connected below. Setting a check item active
      // emits that signal, and the initial state would be reported as a click.
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.checked);
    } else if (item.kind == MenuNodeKind::kIcon && item.icon) {
      widget = gtk_menu_item_new();
      GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
      gtk_container_add(GTK_CONTAINER(box), icon_image(*item.icon));
      GtkWidget* label = gtk_accel_label_new(item.text.c_str());
      gtk_label_set_xalign(GTK_LABEL(label), 0);
      // Ties the label to the item, so that the shortcut added to the item further down is shown
      // beside the text.
      gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), widget);
      gtk_box_pack_end(GTK_BOX(box), label, TRUE, TRUE, 0);
      gtk_container_add(GTK_CONTAINER(widget), box);
    } else {
      widget = gtk_menu_item_new_with_mnemonic(item.text.c_str());
    }
    gtk_widget_set_sensitive(widget, item.enabled);
    if (item.kind == MenuNodeKind::kSubmenu) {
      GtkWidget* submenu = gtk_menu_new();
      if (accelerators_) gtk_menu_set_accel_group(GTK_MENU(submenu), accelerators_);
      // Recurses through widget_for() for nested menus. The early return leaves the submenu's own
      // item without shortcut or handler, so only the items inside it report activations.
      fill(GTK_MENU_SHELL(submenu), item);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
      return widget;
    }
    if (item.accelerator && accelerators_) {
      guint key = 0;
      GdkModifierType modifiers{};
      gtk_accelerator_parse(gtk_accelerator_text(*item.accelerator).c_str(), &key, &modifiers);
      // A shortcut that cannot be parsed gives key 0. The item is then still built and clickable,
      // just without a shortcut.
      if (key != 0) {
        gtk_widget_add_accelerator(widget, "activate", accelerators_, key, modifiers,
                                   GTK_ACCEL_VISIBLE);
      }
    }
    g_signal_connect_data(widget, "activate", G_CALLBACK(on_activate),
                          new Activation{presenter_, window_, item}, &free_activation,
                          GConnectFlags{});
    return widget;
  }

  handle::Lease<GtkMenuPresenter>::Weak presenter_;
  std::string window_;
  GtkAccelGroup* accelerators_;
};

}  // namespace

// Rewrites a shortcut in the form gtk_accelerator_parse() reads; text that does not parse gives an
// empty string. With control, shift and the key "S" parsed, the result is "<Control><Shift>s".
std::string gtk_accelerator_text(std::string_view accelerator) {
  const auto parsed = parse_accelerator(accelerator);
  if (!parsed) return {};
  std::string key = parsed->key;
  // Only single characters are lowered; longer key names such as "F5" stay as they are. The cast
  // matters because tolower() is undefined for negative values.
  if (key.size() == 1) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  std::string modifiers;
  if (parsed->control) modifiers += "<Control>";
  if (parsed->shift) modifiers += "<Shift>";
  if (parsed->alt) modifiers += "<Alt>";
  if (parsed->super) modifiers += "<Super>";
  return modifiers + key;
}

GtkMenuPresenter::GtkMenuPresenter(FindWindow find, MenuActivation activated)
    : find_(std::move(find)), activated_(std::move(activated)) {}

void GtkMenuPresenter::take_bar_off(const std::string& label) {
  GtkWindowBackend* window = find_(label);
  if (!window || !window->menu_bar) return;
  gtk_widget_destroy(window->menu_bar);
  // Cleared so that a later call does not destroy the same widget twice.
  window->menu_bar = nullptr;
}

// Replaces the window's bar as a whole instead of updating it. Nothing happens, and an existing
// bar stays, when the window is unknown or its child is not the expected box.
void GtkMenuPresenter::show_bar(const std::string& label, const MenuSnapshot& menu) {
  GtkWindowBackend* window = find_(label);
  if (!window) return;
  // The window holds one column (window_layout.h); the menu bar takes its top slot.
  GtkWidget* column = gtk_bin_get_child(GTK_BIN(window->window));
  if (!GTK_IS_BOX(column)) return;
  take_bar_off(label);
  // The group is created once per window and reused for later bars, so replacing a bar does not
  // add another group to the window.
  if (!window->accelerators) {
    const auto accelerators = adopt(gtk_accel_group_new());
    gtk_window_add_accel_group(window->window, accelerators.get());
    window->accelerators = accelerators.get();  // lent: the window holds it
  }
  GtkWidget* bar = gtk_menu_bar_new();
  MenuBuilder(lease_.weak(), label, window->accelerators).fill(GTK_MENU_SHELL(bar), menu);
  place_bar(GTK_BOX(column), BarSlot::kMenu, bar);
  gtk_widget_show_all(bar);
  window->menu_bar = bar;
  // The labels as the bar holds them, for whoever follows the debug log.
  std::string labels;
  // The list is ours to free, but the widgets in it still belong to the bar.
  const GListPtr children(gtk_container_get_children(GTK_CONTAINER(bar)));
  for (GList* child = children.get(); child; child = child->next) {
    const char* text = gtk_menu_item_get_label(GTK_MENU_ITEM(child->data));
    labels += (labels.empty() ? "" : ", ") + std::string(text ? text : "");
  }
  log::debug("menu bar of window '" + label + "': " + labels);
}

// Returns as soon as the menu has been requested, without waiting for a choice; a click arrives
// later through activated(). It fails only when the window is unknown or has no GdkWindow yet.
std::expected<void, std::string> GtkMenuPresenter::popup(const std::string& label,
                                                         const MenuSnapshot& items,
                                                         std::optional<Point> at) {
  GtkWindowBackend* shown = find_(label);
  GdkWindow* target = shown ? gtk_widget_get_window(GTK_WIDGET(shown->window)) : nullptr;
  if (!target) return std::unexpected("the window is not shown");
  GtkWidget* popup = gtk_menu_new();
  // No accelerator group is passed: a popup's items can be clicked, but they register no shortcuts
  // on the window.
  MenuBuilder(lease_.weak(), label, nullptr).fill(GTK_MENU_SHELL(popup), items);
  // The web view holds the menu until the next one; GTK frees it with the view.
  gtk_menu_attach_to_widget(GTK_MENU(popup), GTK_WIDGET(shown->view), [](GtkWidget*, GtkMenu*) {});
  g_signal_connect(popup, "deactivate", G_CALLBACK(+[](GtkMenuShell* shell, gpointer) {
                     // Freed once the menu has closed and its activation ran.
                     g_idle_add(
                         [](gpointer widget) -> gboolean {
                           gtk_widget_destroy(GTK_WIDGET(widget));
                           return G_SOURCE_REMOVE;
                         },
                         shell);
                   }),
                   nullptr);
  gtk_widget_show_all(popup);
  // A page asks from a script, not from a GTK event; the menu needs one to take the pointer.
  const GdkEventPtr trigger(gdk_event_new(GDK_BUTTON_PRESS));
  trigger->button.window = retain(target).release();  // the event owns a reference
  trigger->button.time = gtk_get_current_event_time();
  trigger->button.button = GDK_BUTTON_SECONDARY;
  if (GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(target))) {
    // The made-up event names no device by itself; the seat's pointer is set as the one it came
    // from.
    gdk_event_set_device(trigger.get(), gdk_seat_get_pointer(seat));
  }
  if (at) {
    int x = 0;
    int y = 0;
    // Page coordinates are the web view's; the menu is placed on the window.
    gtk_widget_translate_coordinates(GTK_WIDGET(shown->view), GTK_WIDGET(shown->window),
                                     static_cast<int>(at->x), static_cast<int>(at->y), &x, &y);
    // A one-pixel rectangle with both anchors at north-west puts the menu's top left corner on the
    // point. If the view starts 30 pixels below the window's top, page point (40, 10) becomes (40,
    // 40).
    const GdkRectangle rect{x, y, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(popup), target, &rect, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, trigger.get());
  } else {
    gtk_menu_popup_at_pointer(GTK_MENU(popup), trigger.get());
  }
  return {};
}

// Gives the free function on_activate() a way to the private callback, once the weak lease has
// shown that the presenter still exists.
void GtkMenuPresenter::activated(const std::string& window, const MenuSnapshot& item) {
  activated_(window, item);
}

}  // namespace velmo::shell::gtk
