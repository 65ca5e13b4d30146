#include "shell/gtk/downloads.h"

#include <glib/gstdio.h>

#include <system_error>

#include "shell/download_name.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

bool is_attachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (headers == nullptr) return false;
  char* raw_disposition = nullptr;
  const bool found =
      soup_message_headers_get_content_disposition(headers, &raw_disposition, nullptr);
  const GCharPtr disposition(raw_disposition);
  return found && disposition && g_ascii_strcasecmp(disposition.get(), "attachment") == 0;
}

notify::ToastRequest notice(std::string title, std::string body) {
  return notify::ToastRequest{.title = std::move(title),
                              .body = std::move(body),
                              .icon = std::nullopt,
                              .sound = std::nullopt,
                              .sender_id = std::nullopt};
}

}  // namespace

std::filesystem::path download_folder() {
  const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  const std::filesystem::path home = g_get_home_dir();
  // Without a configured folder GLib may answer the home folder itself.
  if (configured && *configured && std::filesystem::path(configured) != home) return configured;
  return home / "Downloads";
}

Downloads::Downloads(std::function<DownloadBar*(WebKitWebView*)> bar_of,
                     std::unique_ptr<BackgroundNotifier> notifier)
    : bar_of_(std::move(bar_of)), notifier_(std::move(notifier)) {}

Downloads::~Downloads() {
  for (auto& [download, transfer] : transfers_) {
    g_signal_handlers_disconnect_by_data(download, transfer.get());
    webkit_download_cancel(download);
  }
}

void Downloads::watch(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(&Downloads::on_started), this);
}

void Downloads::watch(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(&Downloads::on_response_policy), this);
}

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
  WebKitWebView* view = webkit_download_get_web_view(download);
  return view ? bar_of_(view) : nullptr;
}

void Downloads::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto& downloads = *static_cast<Downloads*>(self);
  auto transfer = std::make_unique<Transfer>();
  transfer->owner = &downloads;
  transfer->download = retain(download);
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
  if (DownloadBar* bar = downloads.bar_of(download)) bar->progress(transfer.name, 0.0);
  return TRUE;
}

void Downloads::on_progress(GObject* object, GParamSpec*, gpointer data) {
  auto& transfer = *static_cast<Transfer*>(data);
  auto* download = WEBKIT_DOWNLOAD(object);
  if (transfer.name.empty()) return;
  DownloadBar* bar = transfer.owner->bar_of(download);
  if (bar == nullptr) return;
  WebKitURIResponse* response = webkit_download_get_response(download);
  const bool sized = response && webkit_uri_response_get_content_length(response) > 0;
  bar->progress(transfer.name, sized ? webkit_download_get_estimated_progress(download) : -1.0);
}

void Downloads::on_failed(WebKitDownload* download, GError* error, gpointer data) {
  auto& transfer = *static_cast<Transfer*>(data);
  transfer.failed = true;
  const std::string reason = error ? error->message : "unknown error";
  const std::string name = transfer.name.empty() ? "A download" : transfer.name;
  log::warning("download " + name + " failed: " + reason);
  if (DownloadBar* bar = transfer.owner->bar_of(download)) {
    bar->done(name + " could not be downloaded: " + reason, true);
  }
  transfer.owner->notifier_->send(notice("Download failed", name + ": " + reason));
}

void Downloads::on_finished(WebKitDownload* download, gpointer data) {
  auto& transfer = *static_cast<Transfer*>(data);
  auto& downloads = *transfer.owner;
  downloads.reserved_.erase(transfer.path);
  if (!transfer.failed) {
    const std::string where = transfer.path.parent_path().filename().string();
    log::info("download saved: " + transfer.path.string());
    if (DownloadBar* bar = downloads.bar_of(download)) {
      bar->done(transfer.name + " saved in " + where, false);
    }
    downloads.notifier_->send(
        notice("Download complete", transfer.name + " was saved in " + where));
  }
  g_signal_handlers_disconnect_by_data(download, data);
  downloads.transfers_.erase(download);  // frees `transfer`
}

}  // namespace velmo::shell::gtk
