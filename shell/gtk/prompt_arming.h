// The arm delay of a prompt bar (the permission bar, the download bar's question): its answer
// buttons stay insensitive until the bar has stood a second with no key pressed in its window,
// so that neither a click nor a key press the page provoked can answer it (permission_prompt.h).
#pragma once

#include <gtk/gtk.h>

#include <initializer_list>
#include <vector>

#include "shell/gtk/gobject/gobject_ptr.h"

namespace velmo::shell::gtk {

class PromptArming {
 public:
  // `responses` are the bar's answer buttons; the close button stays sensitive (it denies).
  PromptArming(GtkInfoBar* bar, std::initializer_list<gint> responses);
  ~PromptArming();
  PromptArming(const PromptArming&) = delete;
  PromptArming& operator=(const PromptArming&) = delete;

  // A question shows: the buttons wait their delay, and the window's keys are watched.
  void start();
  // The question goes.
  void stop();
  bool armed() const { return armed_; }

 private:
  static gboolean on_key(GtkWidget* window, GdkEvent* event, gpointer self);
  static gboolean on_armed(gpointer self);
  void disarm();
  void set_sensitive(bool sensitive);
  bool has_focus() const;

  GtkInfoBar* bar_;
  std::vector<gint> responses_;
  GObjectPtr<GtkWidget> window_;  // whose keys are watched while a question stands
  GSourcePtr arming_;
  bool armed_ = false;
};

}  // namespace velmo::shell::gtk
