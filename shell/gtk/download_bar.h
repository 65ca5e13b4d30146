// The window's view of its downloads: a bar below the page with the file's name and progress,
// then where it was saved or why it failed; or a question whether to save one more file, whose
// buttons take effect as the permission prompt's do: after a second with no key pressed in
// the window, and by a key only while the bar holds the focus (prompt_arming.h).
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/prompt_arming.h"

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
  // Asks the user; `answer` gets true for Save, false for Don't save or the close button, and
  // false when the bar goes first. Progress is not shown while the question stands.
  void ask(const std::string& question, std::function<void(bool)> answer);

 private:
  static void on_response(GtkInfoBar* bar, gint response, gpointer self);
  void end_question(bool save);

  GObjectPtr<GtkInfoBar> bar_;
  GtkLabel* label_ = nullptr;           // owned by the bar
  GtkProgressBar* progress_ = nullptr;  // owned by the bar
  GtkWidget* save_ = nullptr;           // owned by the bar
  GtkWidget* discard_ = nullptr;        // owned by the bar
  std::function<void(bool)> answer_;    // set while a question stands
  PromptArming arming_;
};

}  // namespace velmo::shell::gtk
