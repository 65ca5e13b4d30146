// What an installed desktop application's window offers around its page: shortcuts with a
// find bar, permission prompts and download progress, and F6 between the bars and the page.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/bar_focus.h"
#include "shell/gtk/download_bar.h"
#include "shell/gtk/find_bar.h"
#include "shell/gtk/permission_bar.h"
#include "shell/gtk/window_layout.h"
#include "shell/gtk/window_shortcuts.h"
#include "shell/policy/shortcuts.h"

namespace velmo::shell::gtk {

class WindowFeatures {
 public:
  // Its bars take their slots in `layout` when they first show: prompts and the find bar
  // above the page, downloads below it.
  WindowFeatures(GtkWindow* window, WebKitWebView* view, WindowLayout& layout,
                 ShortcutSettings shortcuts);

  PermissionBar& permissions() { return permissions_; }
  DownloadBar& downloads() { return downloads_; }

 private:
  PermissionBar permissions_;
  FindBar find_bar_;
  DownloadBar downloads_;
  WindowShortcuts shortcuts_;
  BarFocus bar_focus_;
};

}  // namespace velmo::shell::gtk
