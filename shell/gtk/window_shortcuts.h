// The keyboard shortcuts of a window. The page sees every key first: the window acts only on
// a key the page left unhandled (the engine hands such keys back to the window), so a page
// that handles a key and prevents its default keeps it.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>

#include "shell/gtk/find_bar.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/policy/shortcuts.h"

namespace velmo::shell::gtk {

// The platform-neutral form of a key press; Key::kOther for keys of no shortcut.
KeyPress key_press_of(const GdkEventKey& event);

class WindowShortcuts {
 public:
  WindowShortcuts(GtkWindow* window, WebKitWebView* view, FindBar& find_bar,
                  ShortcutSettings settings);
  ~WindowShortcuts();
  WindowShortcuts(const WindowShortcuts&) = delete;
  WindowShortcuts& operator=(const WindowShortcuts&) = delete;

  void run(WindowCommand command);

 private:
  static gboolean on_key_press(GtkWidget* window, GdkEventKey* event, gpointer self);

  GtkWindow* window_;
  GObjectPtr<WebKitWebView> view_;
  FindBar& find_bar_;
  ShortcutSettings settings_;
};

}  // namespace velmo::shell::gtk
