// Microsoft's WebView2 loader (WebView2Loader.dll), shipped beside the executable and loaded
// at run time, so the executable itself imports only Windows's own libraries. A missing
// loader counts as a missing runtime.
#pragma once

#include <windows.h>
// windows.h first: WebView2.h needs its COM types.
#include <WebView2.h>

#include <memory>
#include <optional>
#include <string>

#include "shell/win32/handles.h"

namespace velmo::shell::win32 {

class WebView2Loader {
 public:
  // The loader beside the executable, or nothing when it is not there.
  static std::optional<WebView2Loader> load();

  // The version of the runtime the loader finds (installed, or named by
  // WEBVIEW2_BROWSER_EXECUTABLE_FOLDER), or nothing when it finds none.
  std::optional<std::wstring> runtime_version() const;

  HRESULT create_environment(
      const wchar_t* user_data_folder, ICoreWebView2EnvironmentOptions* options,
      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const;

 private:
  using CreateEnvironment =
      HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                               ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
  using GetVersion = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);

  std::shared_ptr<const UniqueModule> module_;  // shared by the copies
  CreateEnvironment create_environment_ = nullptr;
  GetVersion get_version_ = nullptr;
};

}  // namespace velmo::shell::win32
