#include "shell/win32/downloads.h"

#include <system_error>
#include <utility>

#include "shell/policy/download_name.h"
#include "shell/policy/log_address.h"
#include "shell/win32/com_callback.h"
#include "shell/win32/handles.h"
#include "shell/win32/hresult_text.h"
#include "shell/win32/known_folders.h"
#include "shell/win32/wide_text.h"
#include "support/log/log.h"

namespace velmo::shell::win32 {
namespace {

std::string utf8_of(const std::filesystem::path& path) { return to_utf8(path.wstring()); }

// Why a download failed, in the user's words.
std::string interruption_text(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason) {
  switch (reason) {
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_NO_SPACE:
      return "the disk is full";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_ACCESS_DENIED:
      return "the folder cannot be written to";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_MALICIOUS:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_SECURITY_CHECK_FAILED:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_BLOCKED_BY_POLICY:
      return "the file was blocked";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_TIMEOUT:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_DISCONNECTED:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_SERVER_DOWN:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_INVALID_REQUEST:
      return "the network connection failed";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED:
      return "it was cancelled";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_SHUTDOWN:
      return "the application was closed";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_DOWNLOAD_PROCESS_CRASHED:
      return "the engine's download process ended";
    default:
      break;
  }
  if (reason >= COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_FAILED &&
      reason <= COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_UNEXPECTED_RESPONSE) {
    return "the server did not send it";
  }
  return "the file could not be saved";
}

}  // namespace

Downloads::Downloads(std::shared_ptr<DownloadNotices> notices)
    : notices_(std::move(notices)), folder_(downloads_folder()) {
  if (!folder_) log::warning("there is no Downloads folder: the engine's own folder is used");
}

Downloads::~Downloads() {
  lease_.revoke();
  for (auto& [raw, transfer] : transfers_) transfer.operation->remove_StateChanged(transfer.state);
}

void Downloads::watch(ICoreWebView2* view) {
  auto view4 = query<ICoreWebView2_4>(view, IID_ICoreWebView2_4);
  if (!view4) {
    log::warning("the engine offers no download events: it names and places downloads itself");
    return;
  }
  auto starting = ComCallback<ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*,
                              ICoreWebView2DownloadStartingEventArgs*>::
      make(IID_ICoreWebView2DownloadStartingEventHandler,
           [owner = lease_.weak()](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
             if (auto* self = owner.get(); self && args) self->starting(args);
             return S_OK;
           });
  EventRegistrationToken token{};
  if (HRESULT added = view4->add_DownloadStarting(starting.get(), &token); FAILED(added)) {
    log::warning("cannot watch downloads (HRESULT " + hresult_text(added) + ")");
  }
}

// NTFS compares names without case (by its upper-case table): two paths that differ only in
// case name one file.
std::wstring Downloads::file_system_key(const std::filesystem::path& path) {
  const std::wstring& text = path.native();
  std::wstring upper(text.size(), L'\0');
  const int made = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(),
                                 static_cast<int>(text.size()), upper.data(),
                                 static_cast<int>(upper.size()), nullptr, nullptr, 0);
  return made == static_cast<int>(text.size()) ? upper : text;
}

std::optional<std::filesystem::path> Downloads::free_path(const std::wstring& suggested_path) {
  // The engine's suggestion is a whole path in its own folder; only the name is kept.
  const std::string suggested = to_utf8(std::filesystem::path(suggested_path).filename().wstring());
  const std::string name = windows_file_name(safe_download_name(suggested));
  return free_download_path(*folder_, name, [this](const std::filesystem::path& candidate) {
    std::error_code ignored;
    return reserved_.contains(file_system_key(candidate)) ||
           std::filesystem::symlink_status(candidate, ignored).type() !=
               std::filesystem::file_type::not_found;
  });
}

void Downloads::starting(ICoreWebView2DownloadStartingEventArgs* args) {
  ComPtr<ICoreWebView2DownloadOperation> operation;
  if (FAILED(args->get_DownloadOperation(operation.put())) || !operation) return;
  LPWSTR raw_uri = nullptr;
  operation->get_Uri(&raw_uri);
  const std::string from = address_for_log(to_utf8(take(raw_uri)));
  if (!folder_) return;  // the engine's own choice
  LPWSTR raw_suggested = nullptr;
  args->get_ResultFilePath(&raw_suggested);
  const auto path = free_path(take(raw_suggested));
  if (!path) {
    // The engine would overwrite a file that is there: the download does not start.
    log::warning("no free name in " + utf8_of(*folder_) + " for a download from " + from);
    args->put_Cancel(TRUE);
    notices_->without_name(utf8_of(folder_->filename()));
    return;
  }
  if (HRESULT set = args->put_ResultFilePath(path->wstring().c_str()); FAILED(set)) {
    log::warning("cannot name a download (HRESULT " + hresult_text(set) + "): not saved");
    args->put_Cancel(TRUE);
    return;
  }
  auto changed =
      ComCallback<ICoreWebView2StateChangedEventHandler, ICoreWebView2DownloadOperation*,
                  IUnknown*>::make(IID_ICoreWebView2StateChangedEventHandler,
                                   [owner = lease_.weak()](ICoreWebView2DownloadOperation* sender,
                                                           IUnknown*) {
                                     if (auto* self = owner.get(); self && sender)
                                       self->state_changed(sender);
                                     return S_OK;
                                   });
  Transfer transfer{.operation = operation, .path = *path};
  operation->add_StateChanged(changed.get(), &transfer.state);
  reserved_.insert(file_system_key(*path));
  transfers_.emplace(operation.get(), std::move(transfer));
  log::info("downloading from " + from + " to " + utf8_of(*path));
}

void Downloads::state_changed(ICoreWebView2DownloadOperation* operation) {
  const auto found = transfers_.find(operation);
  if (found == transfers_.end()) return;
  COREWEBVIEW2_DOWNLOAD_STATE state{};
  if (FAILED(operation->get_State(&state)) || state == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) {
    return;  // resumed after a pause, or still running
  }
  const std::filesystem::path path = found->second.path;
  const std::string shown = shown_download_name(utf8_of(path.filename()));
  if (state == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED) {
    const std::string where = utf8_of(path.parent_path().filename());
    log::info("download saved: " + utf8_of(path));
    notices_->saved(shown, where);
  } else {
    COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
    operation->get_InterruptReason(&reason);
    // A paused download can go on; the user resumes it in the engine's own list.
    if (reason == COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_PAUSED) return;
    const std::string why = interruption_text(reason);
    log::warning("download " + utf8_of(path.filename()) + " failed: " + why + " (reason " +
                 std::to_string(static_cast<int>(reason)) + ")");
    // The user who cancelled in the engine's list needs no notice of it.
    if (reason != COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED) {
      notices_->failed(shown, why);
    }
  }
  operation->remove_StateChanged(found->second.state);
  reserved_.erase(file_system_key(path));
  transfers_.erase(found);
}

}  // namespace velmo::shell::win32
