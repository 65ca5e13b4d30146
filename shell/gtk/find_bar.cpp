#include "shell/gtk/find_bar.h"

#include <string>

#include "shell/gtk/bar_access.h"

namespace velmo::shell::gtk {
namespace {

constexpr guint kFindOptions =
    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
constexpr guint kMaxMatches = 1000;
// Wide enough for "1000 matches": the bar centres its content, so a label that changed width
// would move the entry with each count.
constexpr int kMatchesWidthChars = 12;

// The bar's own close button is flat; the window's other bars (info bars) frame theirs. The
// search bar keeps it inside (its revealer's box), so it is found there by its style class.
GtkButton* close_button_of(GtkWidget* widget) {
  if (GTK_IS_BUTTON(widget) &&
      gtk_style_context_has_class(gtk_widget_get_style_context(widget), "close")) {
    return GTK_BUTTON(widget);
  }
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkButton* found = nullptr;
  for (GList* child = children; child && !found; child = child->next) {
    found = close_button_of(GTK_WIDGET(child->data));
  }
  g_list_free(children);
  return found;
}

}  // namespace

FindBar::FindBar(WebKitWebView* view, WindowLayout& layout)
    : view_(retain(view)), layout_(layout), finder_(webkit_web_view_get_find_controller(view)) {}

void FindBar::build() {
  bar_ = retain(GTK_SEARCH_BAR(gtk_search_bar_new()));
  gtk_widget_set_name(GTK_WIDGET(bar_.get()), "find-bar");
  entry_ = GTK_SEARCH_ENTRY(gtk_search_entry_new());
  gtk_entry_set_placeholder_text(GTK_ENTRY(entry_), "Find in page");
  gtk_entry_set_width_chars(GTK_ENTRY(entry_), 32);
  matches_ = GTK_LABEL(gtk_label_new(nullptr));
  gtk_label_set_width_chars(matches_, kMatchesWidthChars);
  gtk_label_set_xalign(matches_, 0.0F);
  auto* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(entry_), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(matches_), FALSE, FALSE, 0);
  gtk_widget_show_all(box);
  gtk_container_add(GTK_CONTAINER(bar_.get()), box);
  gtk_search_bar_connect_entry(bar_.get(), GTK_ENTRY(entry_));
  gtk_search_bar_set_show_close_button(bar_.get(), TRUE);
  if (GtkButton* close = close_button_of(GTK_WIDGET(bar_.get()))) {
    gtk_button_set_relief(close, GTK_RELIEF_NORMAL);
    gtk_button_set_image(
        close, gtk_image_new_from_icon_name("window-close-symbolic", GTK_ICON_SIZE_BUTTON));
    gtk_widget_set_valign(GTK_WIDGET(close), GTK_ALIGN_CENTER);
  }
  name_close_button(GTK_WIDGET(bar_.get()));
  set_accessible_name(GTK_WIDGET(entry_), "Find in page");
  // Built when first opened: drawing the entry's icons loads the SVG library (about 5 MiB of
  // the window's memory), which a window that is never searched does without.
  gtk_widget_set_no_show_all(GTK_WIDGET(bar_.get()), TRUE);

  g_signal_connect(entry_, "search-changed", G_CALLBACK(&FindBar::on_search_changed), this);
  g_signal_connect(entry_, "activate", G_CALLBACK(&FindBar::on_next), this);
  g_signal_connect(entry_, "next-match", G_CALLBACK(&FindBar::on_next), this);
  g_signal_connect(entry_, "previous-match", G_CALLBACK(&FindBar::on_previous), this);
  g_signal_connect(bar_.get(), "notify::search-mode-enabled", G_CALLBACK(&FindBar::on_mode_changed),
                   this);
  g_signal_connect(finder_, "counted-matches", G_CALLBACK(&FindBar::on_counted), this);
  g_signal_connect(finder_, "failed-to-find-text", G_CALLBACK(&FindBar::on_failed), this);
  layout_.place(BarSlot::kFind, widget());
}

FindBar::~FindBar() {
  if (!bar_) return;
  g_signal_handlers_disconnect_by_data(finder_, this);
  g_signal_handlers_disconnect_by_data(bar_.get(), this);
  g_signal_handlers_disconnect_by_data(entry_, this);
}

void FindBar::open() {
  if (!bar_) build();
  gtk_widget_show(GTK_WIDGET(bar_.get()));
  gtk_search_bar_set_search_mode(bar_.get(), TRUE);
  // The entry takes the focus now, before the bar's next frame would realize it: the key
  // release of the shortcut then reaches a realized widget (an unrealized one makes the
  // toolkit log a critical warning for the event).
  gtk_widget_realize(GTK_WIDGET(entry_));
  gtk_widget_grab_focus(GTK_WIDGET(entry_));
  gtk_editable_select_region(GTK_EDITABLE(entry_), 0, -1);
}

void FindBar::on_search_changed(GtkSearchEntry* entry, gpointer self) {
  auto& bar = *static_cast<FindBar*>(self);
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry));
  // An empty entry starts no search, so no answer would come to replace the old label; it is
  // cleared here.
  if (!text || !*text) {
    webkit_find_controller_search_finish(bar.finder_);
    gtk_label_set_text(bar.matches_, "");
    return;
  }
  // Both calls take the same text, options and limit, so the label counts what the search
  // highlights.
  webkit_find_controller_count_matches(bar.finder_, text, kFindOptions, kMaxMatches);
  webkit_find_controller_search(bar.finder_, text, kFindOptions, kMaxMatches);
}

void FindBar::on_next(GtkSearchEntry*, gpointer self) {
  webkit_find_controller_search_next(static_cast<FindBar*>(self)->finder_);
}

void FindBar::on_previous(GtkSearchEntry*, gpointer self) {
  webkit_find_controller_search_previous(static_cast<FindBar*>(self)->finder_);
}

void FindBar::on_mode_changed(GObject*, GParamSpec*, gpointer self) {
  auto& bar = *static_cast<FindBar*>(self);
  // The property changes on opening too; only closing goes on.
  if (gtk_search_bar_get_search_mode(bar.bar_.get())) return;
  // Closed (Escape or the close button): the highlights go and the page has the keyboard.
  webkit_find_controller_search_finish(bar.finder_);
  gtk_widget_grab_focus(GTK_WIDGET(bar.view_.get()));
}

void FindBar::on_counted(WebKitFindController*, guint count, gpointer self) {
  auto& bar = *static_cast<FindBar*>(self);
  const std::string text = count == 1 ? "1 match" : std::to_string(count) + " matches";
  gtk_label_set_text(bar.matches_, text.c_str());
}

void FindBar::on_failed(WebKitFindController*, gpointer self) {
  gtk_label_set_text(static_cast<FindBar*>(self)->matches_, "No matches");
}

}  // namespace velmo::shell::gtk
