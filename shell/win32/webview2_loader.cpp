/*
 * Finds the WebView2 loader DLL by its full path, resolves two of its exports once, and forwards
 * calls through the stored pointers. An instance leaves load() only with both pointers set, so the
 * other methods call them unchecked.
 */
#include "shell/win32/webview2_loader.h"

#include <filesystem>
#include <utility>

#include "shell/win32/executable_folder.h"

namespace velmo::shell::win32 {

std::optional<WebView2Loader> WebView2Loader::load() {
  const auto folder = executable_folder();
  if (!folder) return std::nullopt;
  const auto path = *folder / L"WebView2Loader.dll";
  auto owned = std::make_shared<const UniqueModule>(
      LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!*owned) return std::nullopt;
  // Read before the move below, which leaves `owned` empty.
  const HMODULE module = owned->get();
  WebView2Loader loader;
  loader.module_ = std::move(owned);
  loader.create_environment_ = reinterpret_cast<CreateEnvironment>(
      reinterpret_cast<void*>(GetProcAddress(module, "CreateCoreWebView2EnvironmentWithOptions")));
  loader.get_version_ = reinterpret_cast<GetVersion>(reinterpret_cast<void*>(
      GetProcAddress(module, "GetAvailableCoreWebView2BrowserVersionString")));
  if (!loader.create_environment_ || !loader.get_version_) return std::nullopt;
  return loader;
}

std::optional<std::wstring> WebView2Loader::runtime_version() const {
  LPWSTR version = nullptr;
  const HRESULT result = get_version_(nullptr, &version);
  // Owns the string before the checks, so every return frees it; the caller gets a copy.
  const CoTaskMemPtr<wchar_t> owned(version);
  if (FAILED(result) || version == nullptr) return std::nullopt;
  return std::wstring(version);
}

HRESULT WebView2Loader::create_environment(
    const wchar_t* user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const {
  // The null browser folder matches runtime_version(), so both calls look for the same runtime.
  // Success here only means creation began: `done` receives the environment or a later failure.
  return create_environment_(nullptr, user_data_folder, options, done);
}

}  // namespace velmo::shell::win32
