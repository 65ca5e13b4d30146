// The window's view of its downloads: a bar below the page with the file's name and progress,
// then where it was saved or why it failed.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "shell/gtk/gobject_ptr.h"

namespace velmo::shell::gtk {

class DownloadBar {
 public:
  DownloadBar();
  ~DownloadBar();
  DownloadBar(const DownloadBar&) = delete;
  DownloadBar& operator=(const DownloadBar&) = delete;

  GtkWidget* widget() const { return GTK_WIDGET(bar_.get()); }
  // `fraction` from 0 to 1; below 0 when the size is unknown.
  void progress(const std::string& name, double fraction);
  void done(const std::string& text, bool failed);

 private:
  static void on_response(GtkInfoBar* bar, gint response, gpointer self);

  GObjectPtr<GtkInfoBar> bar_;
  GtkLabel* label_ = nullptr;           // owned by the bar
  GtkProgressBar* progress_ = nullptr;  // owned by the bar
};

}  // namespace velmo::shell::gtk
