// F6 (and Shift+F6 back) moves the keyboard focus from the page to each bar that stands in the
// window (top to bottom) and back to the page, so that a bar that appears can be reached and
// left with the keyboard alone. The page cannot keep the key: the window acts on it before the
// page sees it. The focus moves only after every handler of the press has seen it, so that a
// prompt bar takes the press for one made outside it (its answer buttons wait their delay
// again, see prompt_arming.h), and a prompt bar's focus lands on its question, not on a button.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <set>

#include "shell/gtk/gobject/gobject_ptr.h"

namespace velmo::shell::gtk {

class BarFocus {
 public:
  // `column` holds the bars and the page. F6 puts the focus on a bar's landing (a prompt's
  // question, see window_layout.h) rather than on its first control; the label takes the focus
  // (as a selectable one) only then: Tab passes it by.
  BarFocus(GtkWindow* window, GtkBox* column, WebKitWebView* view);
  ~BarFocus();
  BarFocus(const BarFocus&) = delete;
  BarFocus& operator=(const BarFocus&) = delete;

 private:
  static gboolean on_key(GtkWidget* window, GdkEventKey* event, gpointer self);
  static gboolean on_move(gpointer self);
  static gboolean on_landing_left(GtkWidget* landing, GdkEvent* event, gpointer self);
  void move();

  GtkWindow* window_;
  GtkBox* column_;
  GtkWidget* view_;
  std::set<GtkLabel*> landed_;  // the landings the focus was put on, watched for it leaving
  GSourcePtr moving_;
  bool backward_ = false;
  std::optional<guint32> last_press_;  // the time of the last F6 acted on
};

}  // namespace velmo::shell::gtk
