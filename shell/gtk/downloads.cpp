/*
 * Takes downloads from the engine's start signal to a file in the download folder. on_started lets
 * admit() decide; a download that may go on gets a Transfer, which its later signals carry as
 * their data. on_decide_destination reserves a free path, on_progress and on_failed report to the
 * window's bar, and on_finished, which also follows a failure, drops the reservation and frees the
 * Transfer. pages_ keeps the gestures and counts of each watched view. A start that needs a
 * question is cancelled, and a yes starts the address afresh with an entry in approved_ to let it
 * through.
 */
#include "shell/gtk/downloads.h"

#include <glib/gstdio.h>

#include <cstring>
#include <system_error>

#include "shell/gtk/gobject/gerror_text.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/saved_file.h"
#include "shell/policy/download_gate.h"
#include "shell/policy/download_name.h"
#include "shell/policy/download_notice.h"
#include "shell/policy/log_address.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

// A response that did not come over HTTP has no headers and is no attachment. The disposition is
// compared without regard to case, so "Attachment" counts; the string is allocated by libsoup and
// freed by the GCharPtr.
bool is_attachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (headers == nullptr) return false;
  char* raw_disposition = nullptr;
  const bool found =
      soup_message_headers_get_content_disposition(headers, &raw_disposition, nullptr);
  const GCharPtr disposition(raw_disposition);
  return found && disposition && g_ascii_strcasecmp(disposition.get(), "attachment") == 0;
}

// The file name an address ends in, as a download of it would be named before the server says
// otherwise: its path's last part, unescaped ("" when it has none).
using GUriPtr = handle::Unique<GUri*, &g_uri_unref>;

// The path "/a/my%20file.pdf" gives "my file.pdf", and a query is not part of the path. Keeping
// the path encoded while it is split means an escaped slash does not count as a separator:
// "/a/b%2Fc" gives "b/c". The result can therefore hold a slash, and admit() passes it through
// safe_download_name. An address or escape that cannot be read gives "".
std::string name_in_address(const std::string& uri) {
  const GUriPtr parsed(g_uri_parse(uri.c_str(), G_URI_FLAGS_ENCODED_PATH, nullptr));
  if (!parsed) return "";
  const char* path = g_uri_get_path(parsed.get());
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  const GCharPtr name(g_uri_unescape_string(slash ? slash + 1 : (path ? path : ""), nullptr));
  return name ? name.get() : "";
}

// The saved notice's buttons. The desktop reports a choice on any thread; the file is handed
// over from the window's.
std::vector<notify::NotificationAction> saved_file_actions(const std::filesystem::path& file) {
  // Each action keeps its own copy of the path, because the Transfer it comes from is freed right
  // after the notice is handed over.
  return {{.key = "open",
           .label = "Open",
           .run = [file] { run_on_main_thread([file] { open_saved_file(file); }); }},
          {.key = "show", .label = "Show in folder", .run = [file] {
             run_on_main_thread([file] { show_saved_file(file); });
           }}};
}

}  // namespace

std::filesystem::path download_folder() {
  const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  const std::filesystem::path home = g_get_home_dir();
  // Without a configured folder GLib may answer the home folder itself.
  if (configured && *configured && std::filesystem::path(configured) != home) return configured;
  // This folder need not exist yet; on_decide_destination creates it.
  return home / "Downloads";
}

Downloads::Downloads(Window window, std::shared_ptr<DownloadNotices> notices)
    : window_(std::move(window)), notices_(std::move(notices)) {}

Downloads::~Downloads() {
  // Comes first, so that a question answered from here on finds no owner.
  lease_.revoke();
  for (auto& [download, transfer] : transfers_) {
    // Disconnected before the cancel, because cancelling makes the engine emit "failed" and
    // "finished", and on_finished would erase from transfers_ while this loop walks it.
    g_signal_handlers_disconnect_by_data(download, transfer.get());
    webkit_download_cancel(download);
  }
  for (auto& [view, page] : pages_) g_signal_handlers_disconnect_by_data(view, this);
  // Logs the count of refusals that the throttle still holds back.
  if (auto count = refusals_.flush(std::nullopt)) log::warning(*count);
}

void Downloads::watch(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(&Downloads::on_started), this);
}

void Downloads::watch(WebKitWebView* view) {
  // This entry is what makes a download a page's: admit() lets those of a view without one pass.
  pages_.try_emplace(view);
  g_signal_connect(view, "decide-policy", G_CALLBACK(&Downloads::on_response_policy), this);
  g_signal_connect(view, "button-press-event", G_CALLBACK(&Downloads::on_input), this);
  g_signal_connect(view, "key-press-event", G_CALLBACK(&Downloads::on_input), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(&Downloads::on_load_changed), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(&Downloads::on_process_terminated),
                   this);
  g_signal_connect(view, "destroy", G_CALLBACK(&Downloads::on_view_destroyed), this);
}

// Runs before the engine's own handler for the event, so the gesture is noted by the time the page
// reacts to it. FALSE lets the event go on to the page.
gboolean Downloads::on_input(GtkWidget* view, GdkEvent*, gpointer self) {
  auto& pages = static_cast<Downloads*>(self)->pages_;
  if (auto page = pages.find(WEBKIT_WEB_VIEW(view)); page != pages.end()) {
    page->second.gestures.input();
  }
  return FALSE;
}

void Downloads::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  // Only a commit replaces the page; a load that fails earlier or becomes a download leaves the
  // old page and its count. `asking` is not reset, since the question still stands in the bar.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& pages = static_cast<Downloads*>(self)->pages_;
  if (auto page = pages.find(view); page != pages.end()) page->second.started = 0;
}

void Downloads::on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                      gpointer self) {
  // The page is gone as on a navigation; transfers run in the network process and go on.
  on_load_changed(view, WEBKIT_LOAD_COMMITTED, self);
}

void Downloads::on_view_destroyed(GtkWidget* view, gpointer self) {
  auto& downloads = *static_cast<Downloads*>(self);
  g_signal_handlers_disconnect_by_data(view, self);
  // Without the entry, a question answered later finds its view gone, and a new view at the same
  // address does not inherit the old counts.
  downloads.pages_.erase(WEBKIT_WEB_VIEW(view));
}

// A page can start downloads in a loop, so each refusal goes through the throttle, and only the
// lines it returns are logged.
void Downloads::refuse(const std::string& page, const std::string& why) {
  for (std::string& line :
       refusals_.note("download from " + address_for_log(page) + " refused: " + why,
                      LogThrottle::Clock::now())) {
    log::warning(line);
  }
}

// An approval is looked up first, then the gate is asked. True lets the download run and adds it
// to the page's count; false makes on_started cancel it, also when a question has just been put to
// the user.
bool Downloads::admit(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  const auto page = view ? pages_.find(view) : pages_.end();
  if (page == pages_.end()) return true;  // not a page's: the shell's own
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* raw_uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  const std::string uri = raw_uri ? raw_uri : "";
  Page& state = page->second;
  if (const auto approved = approved_.find(uri); approved != approved_.end()) {
    // Erasing by iterator uses up one approval. Erasing by value would drop all equal ones, though
    // an address approved twice may start twice.
    approved_.erase(approved);
    ++state.started;
    return true;
  }
  // The scope is judged by the page that is committed, not by an address that is still loading.
  const std::string committed = window_.page_of(view);
  const auto verdict =
      decide_download({.in_scope = page_scope(window_.scope, committed) == PageScope::kInScope,
                       .gesture = state.gestures.take(true),
                       .earlier = state.started,
                       .question_open = state.asking});
  if (verdict == DownloadVerdict::kAllow) {
    ++state.started;
    return true;
  }
  DownloadBar* bar = bar_of_view(view);
  // Without a bar there is nowhere to ask, so a verdict to ask becomes a refusal.
  if (verdict == DownloadVerdict::kRefuse || bar == nullptr) {
    refuse(committed, state.asking ? "the user is being asked about another"
                                   : "no click or key press of the user came first");
    return false;
  }
  // Set before the question is shown, so that the gate knows of it when the page starts another
  // download meanwhile.
  state.asking = true;
  const std::string question = shown_origin(committed).text + " wants to save another file, \"" +
                               shown_download_name(safe_download_name(name_in_address(uri))) +
                               "\", in your download folder";
  log::info("asking the user: " + question);
  // The answer may come when this object or the view is gone. The lease covers the first. For the
  // second, `view` serves only as a key until it is found in pages_, and is passed to the engine
  // after that.
  bar->ask(question, [owner = lease_.weak(), view, uri](bool save) {
    Downloads* self = owner.get();
    if (self == nullptr) return;
    const auto asked = self->pages_.find(view);
    if (asked == self->pages_.end()) return;
    asked->second.asking = false;
    if (!save) return;
    // The first attempt was cancelled, so a yes downloads the address again. The approval has to
    // be in place before that, because the new download comes back through on_started and admit(),
    // where it would otherwise be put to the gate once more.
    self->approved_.insert(uri);
    webkit_web_view_download_uri(view, uri.c_str());
  });
  return false;
}

// FALSE leaves the decision to other handlers and the engine. Responses for frames and
// subresources take that way, so only the page's own document can turn into a download here.
gboolean Downloads::on_response_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) {
    return FALSE;
  }
  // The engine would show nothing for a type it cannot display; a browser saves it.
  auto* response = webkit_response_policy_decision_get_response(response_decision);
  if (is_attachment(response) ||
      !webkit_response_policy_decision_is_mime_type_supported(response_decision)) {
    webkit_policy_decision_download(decision);
    return TRUE;
  }
  return FALSE;
}

DownloadBar* Downloads::bar_of(WebKitDownload* download) const {
  return bar_of_view(webkit_download_get_web_view(download));
}

DownloadBar* Downloads::bar_of_view(WebKitWebView* view) const {
  return view ? window_.bar_of(view) : nullptr;
}

void Downloads::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto& downloads = *static_cast<Downloads*>(self);
  // A refused download is cancelled before a handler is connected to it, so its end reaches
  // neither the bar nor the notices.
  if (!downloads.admit(download)) {
    webkit_download_cancel(download);
    return;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->owner = &downloads;
  transfer->download = retain(download);
  // Taken before the move below empties `transfer`. The map holds the Transfer by pointer, so the
  // address the signals carry stays valid until on_finished erases it.
  Transfer* data = transfer.get();
  downloads.transfers_.emplace(download, std::move(transfer));
  // Never over a file that is there: the engine fails rather than replace one.
  webkit_download_set_allow_overwrite(download, FALSE);
  g_signal_connect(download, "decide-destination", G_CALLBACK(&Downloads::on_decide_destination),
                   data);
  g_signal_connect(download, "notify::estimated-progress", G_CALLBACK(&Downloads::on_progress),
                   data);
  g_signal_connect(download, "failed", G_CALLBACK(&Downloads::on_failed), data);
  g_signal_connect(download, "finished", G_CALLBACK(&Downloads::on_finished), data);
}

gboolean Downloads::on_decide_destination(WebKitDownload* download, gchar* suggested,
                                          gpointer data) {
  auto& transfer = *static_cast<Transfer*>(data);
  auto& downloads = *transfer.owner;
  const auto folder = download_folder();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) log::warning("cannot create " + folder.string() + ": " + error.message());
  // A name is taken when another download has reserved it or something stands there. The
  // reservation covers the time until the engine creates the file, in which two downloads of
  // "a.pdf" would both find it free. symlink_status does not follow links, so a dangling link
  // counts as taken, as does a path whose status cannot be read.
  const auto path =
      free_download_path(folder, safe_download_name(suggested ? suggested : ""),
                         [&downloads](const std::filesystem::path& candidate) {
                           std::error_code ignored;
                           return downloads.reserved_.contains(candidate) ||
                                  std::filesystem::symlink_status(candidate, ignored).type() !=
                                      std::filesystem::file_type::not_found;
                         });
  if (!path) {
    log::warning("no free name in " + folder.string() + " for a download");
    // The cancel leads to on_failed and on_finished, which free the Transfer, so it is not touched
    // afterwards. Its name is still empty, and the user reads "A download" instead.
    webkit_download_cancel(download);
    return TRUE;
  }
  transfer.path = *path;
  transfer.name = path->filename().string();
  downloads.reserved_.insert(*path);
  const GCharPtr uri(g_filename_to_uri(path->c_str(), nullptr, nullptr));
  if (!uri) {
    log::warning("cannot save a download as " + path->string());
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_destination(download, uri.get());
  log::info("downloading to " + path->string());
  if (DownloadBar* bar = downloads.bar_of(download)) {
    bar->progress(shown_download_name(transfer.name), 0.0);
  }
  return TRUE;
}

void Downloads::on_progress(GObject* object, GParamSpec*, gpointer data) {
  auto& transfer = *static_cast<Transfer*>(data);
  auto* download = WEBKIT_DOWNLOAD(object);
  // The name is empty until a destination is chosen, and there is nothing to show before that.
  if (transfer.name.empty()) return;
  DownloadBar* bar = transfer.owner->bar_of(download);
  if (bar == nullptr) return;
  WebKitURIResponse* response = webkit_download_get_response(download);
  // A length of 0 means that the server gave none. The bar then gets -1.0 and pulses instead of
  // showing a fraction.
  const bool sized = response && webkit_uri_response_get_content_length(response) > 0;
  bar->progress(shown_download_name(transfer.name),
                sized ? webkit_download_get_estimated_progress(download) : -1.0);
}

void Downloads::on_failed(WebKitDownload* download, GError* error, gpointer data) {
  auto& transfer = *static_cast<Transfer*>(data);
  // Tells on_finished, which the engine calls after a failure as well, not to announce a saved
  // file.
  transfer.failed = true;
  const std::string reason = gerror_text(error);
  const std::string name = transfer.name.empty() ? "A download" : transfer.name;
  const std::string shown =
      transfer.name.empty() ? "A download" : shown_download_name(transfer.name);
  log::warning("download " + name + " failed: " + reason);
  if (DownloadBar* bar = transfer.owner->bar_of(download)) {
    bar->failed(download_failed_line(shown, reason));
  }
  transfer.owner->notices_->failed(shown, reason);
}

void Downloads::on_finished(WebKitDownload* download, gpointer data) {
  auto& transfer = *static_cast<Transfer*>(data);
  auto& downloads = *transfer.owner;
  // A saved file now holds the name by being there; after a failure the name is free again. An
  // empty path was never reserved, and erasing it does nothing.
  downloads.reserved_.erase(transfer.path);
  if (!transfer.failed) {
    // Only the folder's own name is shown: a file in "/home/u/Downloads" is reported in
    // "Downloads".
    const std::string where = transfer.path.parent_path().filename().string();
    log::info("download saved: " + transfer.path.string());
    const std::string shown = shown_download_name(transfer.name);
    if (DownloadBar* bar = downloads.bar_of(download))
      bar->saved(download_saved_line(shown, where), transfer.path);
    downloads.notices_->saved(shown, where, saved_file_actions(transfer.path));
  }
  // Disconnected before the erase, since the handlers hold the address of the Transfer that goes
  // with it.
  g_signal_handlers_disconnect_by_data(download, data);
  downloads.transfers_.erase(download);  // frees `transfer`
}

}  // namespace velmo::shell::gtk
