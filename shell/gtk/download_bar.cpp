/*
 * Shows a question, a progress line, a failure or a saved file in one GtkInfoBar, by hiding and
 * showing the same widgets. A set answer_ means that a question stands: progress, failed and saved
 * then return at once, and on_response treats a response as the question's. Otherwise responses
 * belong to the close button or the file buttons. Each pair of buttons has its own arming, started
 * when the pair is shown and stopped when it is hidden.
 */
#include "shell/gtk/download_bar.h"

#include <cmath>
#include <utility>

#include "shell/gtk/bar_access.h"
#include "shell/gtk/saved_file.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

// Positive, so that they cannot collide with GTK's own response ids, which are negative.
constexpr gint kSaveResponse = 1;
constexpr gint kDiscardResponse = 2;
constexpr gint kOpenResponse = 3;
constexpr gint kShowResponse = 4;

// The info bar shows a button as it adds it, hence the explicit hide; the no-show-all flag keeps a
// later show_all from bringing it back.
GtkWidget* add_hidden_button(GtkInfoBar* bar, const char* label, gint response) {
  GtkWidget* button = gtk_info_bar_add_button(bar, label, response);
  gtk_widget_set_no_show_all(button, TRUE);
  gtk_widget_hide(button);
  return button;
}

}  // namespace

DownloadBar::DownloadBar(GtkWidget* page, WindowLayout& layout)
    : page_(retain(page)), layout_(layout) {}

void DownloadBar::build() {
  bar_ = retain(GTK_INFO_BAR(gtk_info_bar_new()));
  arming_.emplace(bar_.get(), std::initializer_list<gint>{kSaveResponse, kDiscardResponse});
  file_arming_.emplace(bar_.get(), std::initializer_list<gint>{kOpenResponse, kShowResponse});
  gtk_widget_set_name(GTK_WIDGET(bar_.get()), "download-bar");
  auto* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  label_ = GTK_LABEL(gtk_label_new(nullptr));
  gtk_label_set_ellipsize(label_, PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_xalign(label_, 0.0F);
  progress_ = GTK_PROGRESS_BAR(gtk_progress_bar_new());
  gtk_widget_set_valign(GTK_WIDGET(progress_), GTK_ALIGN_CENTER);
  gtk_widget_set_size_request(GTK_WIDGET(progress_), 200, -1);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(label_), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(progress_), FALSE, FALSE, 0);
  // The contents are made visible once here, because the other methods show only the bar itself.
  gtk_widget_show_all(box);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(bar_.get())), box);
  gtk_info_bar_set_show_close_button(bar_.get(), TRUE);
  name_close_button(widget());
  set_accessible_name(GTK_WIDGET(progress_), "Download progress");
  // No mnemonics: a key pressed in the page must not answer the question.
  discard_ = add_hidden_button(bar_.get(), "Don't save", kDiscardResponse);
  save_ = add_hidden_button(bar_.get(), "Save", kSaveResponse);
  open_ = add_hidden_button(bar_.get(), "Open", kOpenResponse);
  show_ = add_hidden_button(bar_.get(), "Show in folder", kShowResponse);
  g_signal_connect(bar_.get(), "response", G_CALLBACK(&DownloadBar::on_response), this);
  // A show_all on the window must not reveal the bar before it has something to say.
  gtk_widget_set_no_show_all(GTK_WIDGET(bar_.get()), TRUE);
  layout_.place(BarSlot::kDownload, widget(), label_);
}

DownloadBar::~DownloadBar() {
  // The window's widgets may keep the bar alive longer than this object, and its signal would then
  // call into freed memory.
  if (bar_) g_signal_handlers_disconnect_by_data(bar_.get(), this);
  if (answer_) std::exchange(answer_, nullptr)(false);
}

void DownloadBar::ask(const std::string& question, std::function<void(bool)> answer) {
  // An older question is answered with false before the new one takes its place. std::exchange
  // empties answer_ before the call, so the callback already finds no question standing.
  if (answer_) std::exchange(answer_, nullptr)(false);
  answer_ = std::move(answer);
  if (!bar_) build();
  show_file_buttons(false);
  gtk_label_set_text(label_, question.c_str());
  gtk_info_bar_set_message_type(bar_.get(), GTK_MESSAGE_QUESTION);
  gtk_widget_hide(GTK_WIDGET(progress_));
  gtk_widget_show(discard_);
  gtk_widget_show(save_);
  gtk_widget_show(widget());
  arming_->start();
}

// The answer is called last, after close() and with answer_ empty. A Save can start a download
// from inside the callback, and its progress() must neither be dropped for a standing question nor
// have its bar hidden by a close() that comes afterwards.
void DownloadBar::end_question(bool save) {
  arming_->stop();
  gtk_widget_hide(discard_);
  gtk_widget_hide(save_);
  close();
  if (answer_) std::exchange(answer_, nullptr)(save);
}

// Hiding the pair also forgets file_, so a response that still arrives finds nothing to open.
void DownloadBar::show_file_buttons(bool shown) {
  gtk_widget_set_visible(open_, shown);
  gtk_widget_set_visible(show_, shown);
  if (shown) {
    file_arming_->start();
  } else {
    file_arming_->stop();
    file_.clear();
  }
}

void DownloadBar::progress(const std::string& name, double fraction) {
  // The update is dropped, not queued; the next one after the answer brings the bar up to date.
  if (answer_) return;
  if (!bar_) build();
  show_file_buttons(false);
  const std::string text = "Downloading " + name;
  gtk_label_set_text(label_, text.c_str());
  gtk_info_bar_set_message_type(bar_.get(), GTK_MESSAGE_INFO);
  // A pulse moves the block by one step per call, so the bar moves only as often as progress is
  // reported.
  if (fraction < 0) {
    gtk_progress_bar_pulse(progress_);
  } else {
    // An estimate can run past the end: 1.2 is drawn as 1.0.
    gtk_progress_bar_set_fraction(progress_, std::fmin(fraction, 1.0));
  }
  gtk_widget_show(GTK_WIDGET(progress_));
  gtk_widget_show(widget());
}

void DownloadBar::failed(const std::string& text) {
  // A failure that falls under a standing question is not made up for later in the bar.
  if (answer_) return;
  if (!bar_) build();
  show_file_buttons(false);
  gtk_label_set_text(label_, text.c_str());
  gtk_info_bar_set_message_type(bar_.get(), GTK_MESSAGE_ERROR);
  gtk_widget_hide(GTK_WIDGET(progress_));
  gtk_widget_show(widget());
}

void DownloadBar::saved(const std::string& text, std::filesystem::path file) {
  if (answer_) return;
  if (!bar_) build();
  gtk_label_set_text(label_, text.c_str());
  gtk_info_bar_set_message_type(bar_.get(), GTK_MESSAGE_INFO);
  gtk_widget_hide(GTK_WIDGET(progress_));
  gtk_widget_show(widget());
  show_file_buttons(true);  // arms once the bar is in its window
  file_ = std::move(file);
}

void DownloadBar::close() {
  GtkWidget* window = gtk_widget_get_toplevel(widget());
  // The focus is looked up before this method hides anything, since GTK takes the focus from a
  // widget that is hidden. It goes to the page only if it was inside the bar, so typing elsewhere
  // in the window is not interrupted.
  GtkWidget* focus = GTK_IS_WINDOW(window) ? gtk_window_get_focus(GTK_WINDOW(window)) : nullptr;
  const bool focused = focus != nullptr && gtk_widget_is_ancestor(focus, widget());
  show_file_buttons(false);
  gtk_widget_hide(widget());
  if (focused && page_) gtk_widget_grab_focus(page_.get());
  log::debug("the download bar is closed");
}

void DownloadBar::on_response(GtkInfoBar*, gint response, gpointer self) {
  auto& bar = *static_cast<DownloadBar*>(self);
  if (!bar.answer_) {
    // The close button, or Escape in the bar.
    if (response == GTK_RESPONSE_CLOSE || response == GTK_RESPONSE_CANCEL) bar.close();
    const bool file_button = response == kOpenResponse || response == kShowResponse;
    // After a close the response is not a file button's, so it ends here too.
    if (!file_button || bar.file_.empty()) return;
    if (!bar.file_arming_->armed()) {
      log::info("a click on the download bar before it could be seen is ignored");
      return;
    }
    if (response == kOpenResponse) {
      log::info("the user opens " + bar.file_.string());
      open_saved_file(bar.file_);
    } else {
      log::info("the user shows " + bar.file_.string() + " in its folder");
      show_saved_file(bar.file_);
    }
    return;
  }
  const bool button = response == kSaveResponse || response == kDiscardResponse;
  // Only Save and Don't save wait for the arming. The close button or Escape ends the question at
  // once, and counts as false because it is not kSaveResponse.
  if (button && !bar.arming_->armed()) return;
  bar.end_question(response == kSaveResponse);
}

}  // namespace velmo::shell::gtk
