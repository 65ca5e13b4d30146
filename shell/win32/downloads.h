// Downloads of every window: saved in the user's Downloads folder under a name that no file
// there has yet, and announced by a notification when done or failed. The engine's own
// download UI shows the progress; the engine's prompt rules a page's repeated automatic
// downloads.
#pragma once

#include <windows.h>
// windows.h first: WebView2.h needs its COM types.
#include <WebView2.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "shell/download_notices.h"
#include "shell/win32/com_ptr.h"
#include "support/handle/lease.h"

namespace velmo::shell::win32 {

class Downloads {
 public:
  // `notices` tell the user how each download ended.
  explicit Downloads(std::shared_ptr<DownloadNotices> notices);
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // Takes the downloads of one web view; on the main thread.
  void watch(ICoreWebView2* view);

 private:
  struct Transfer {
    ComPtr<ICoreWebView2DownloadOperation> operation;
    EventRegistrationToken state{};
    std::filesystem::path path;
  };

  void starting(ICoreWebView2DownloadStartingEventArgs* args);
  std::optional<std::filesystem::path> free_path(const std::wstring& suggested_path);
  void state_changed(ICoreWebView2DownloadOperation* operation);

  std::shared_ptr<DownloadNotices> notices_;
  std::optional<std::filesystem::path> folder_;  // the Downloads known folder
  static std::wstring file_system_key(const std::filesystem::path& path);

  // Chosen, not yet finished by the engine: by file_system_key.
  std::set<std::wstring> reserved_;
  std::map<ICoreWebView2DownloadOperation*, Transfer> transfers_;
  // Revoked when this goes, so late engine callbacks find nothing to act on.
  handle::Lease<Downloads> lease_{*this};
};

}  // namespace velmo::shell::win32
