// The window's view of its downloads: a bar below the page with the file's name and progress,
// then where it was saved (with Open and Show in folder) or why it failed; or a question whether to
// save one more file, whose buttons take effect as the permission prompt's do: after a second with
// no key pressed in the window, and by a key only while the bar holds the focus (prompt_arming.h).
// The bar is built the first time it shows.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/prompt_arming.h"
#include "shell/gtk/window_layout.h"

namespace velmo::shell::gtk {

class DownloadBar {
 public:
  // `page` takes the keyboard focus back when the bar closes while it holds it. The bar goes
  // into `layout`'s download slot, below the page, once built.
  DownloadBar(GtkWidget* page, WindowLayout& layout);
  ~DownloadBar();
  DownloadBar(const DownloadBar&) = delete;
  DownloadBar& operator=(const DownloadBar&) = delete;

  // Null until the bar first shows.
  GtkWidget* widget() const { return GTK_WIDGET(bar_.get()); }
  // `fraction` from 0 to 1; below 0 when the size is unknown.
  void progress(const std::string& name, double fraction);
  void failed(const std::string& text);
  // `file` was saved: the bar offers to open it and to show it in its folder, buttons that take
  // effect as the question's do (a page must not have the user open what it just sent).
  void saved(const std::string& text, std::filesystem::path file);
  // Asks the user; `answer` gets true for Save, false for Don't save or the close button, and
  // false when the bar goes first. Progress is not shown while the question stands.
  void ask(const std::string& question, std::function<void(bool)> answer);

 private:
  static void on_response(GtkInfoBar* bar, gint response, gpointer self);
  void build();
  void end_question(bool save);
  void show_file_buttons(bool shown);
  void close();

  GObjectPtr<GtkWidget> page_;
  WindowLayout& layout_;
  GObjectPtr<GtkInfoBar> bar_;
  GtkLabel* label_ = nullptr;                // owned by the bar; where F6 puts the focus
  GtkProgressBar* progress_ = nullptr;       // owned by the bar
  GtkWidget* save_ = nullptr;                // owned by the bar
  GtkWidget* discard_ = nullptr;             // owned by the bar
  GtkWidget* open_ = nullptr;                // owned by the bar
  GtkWidget* show_ = nullptr;                // owned by the bar
  std::filesystem::path file_;               // the saved file the bar offers, if any
  std::function<void(bool)> answer_;         // set while a question stands
  std::optional<PromptArming> arming_;       // with the bar
  std::optional<PromptArming> file_arming_;  // Open and Show in folder, with the bar
};

}  // namespace velmo::shell::gtk
