// The bar above the page when the engine's process behind it hangs ("not responding", with Wait
// and Reload) or has crashed too often to be brought back by itself ("stopped unexpectedly",
// with Reload). Built the first time it shows.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/window_layout.h"
#include "shell/policy/navigation_scope.h"

namespace velmo::shell::gtk {

class RecoveryBar {
 public:
  // `wait` and `reload` run on the bar's buttons (Alt+W, Alt+R); the bar hides itself first.
  // It goes into `layout`'s recovery slot, right above the page, once built.
  RecoveryBar(WindowLayout& layout, std::function<void()> wait, std::function<void()> reload);
  ~RecoveryBar();
  RecoveryBar(const RecoveryBar&) = delete;
  RecoveryBar& operator=(const RecoveryBar&) = delete;

  // Null until the bar first shows.
  GtkWidget* widget() const { return GTK_WIDGET(bar_.get()); }
  // `page`: whether the page it speaks of is the workspace's own (process_recovery.h).
  void show_not_responding(PageScope page);
  void show_stopped(PageScope page);
  void hide();
  bool stopped_shown() const { return shown_ == Shown::kStopped; }
  bool not_responding_shown() const { return shown_ == Shown::kNotResponding; }

 private:
  enum class Shown { kNone, kNotResponding, kStopped };
  static void on_response(GtkInfoBar* bar, gint response, gpointer self);
  void build();
  void show(Shown what, PageScope page);

  WindowLayout& layout_;
  std::function<void()> wait_;
  std::function<void()> reload_;
  GObjectPtr<GtkInfoBar> bar_;
  GtkLabel* label_ = nullptr;         // owned by the bar
  GtkWidget* wait_button_ = nullptr;  // owned by the bar
  Shown shown_ = Shown::kNone;
};

}  // namespace velmo::shell::gtk
