/*
 * Holds the settings WebView2 reads through ICoreWebView2EnvironmentOptions. The object keeps its
 * own copy of each string: a getter hands out a fresh copy through copy_out, and a setter replaces
 * the stored text. make_environment_options supplies just the browser arguments; the target
 * version starts at kMinimumRuntimeVersion, the language empty and single sign-on off.
 */
#include "shell/win32/environment_options.h"

#include <cstring>
#include <utility>

#include "shell/win32/com_object.h"
#include "shell/win32/runtime_version.h"

namespace velmo::shell::win32 {
namespace {

// The copy is COM task memory, which the caller must release with CoTaskMemFree. The size includes
// the terminator: two characters take (2 + 1) * 2 = 6 bytes, as wchar_t has 2 bytes on Windows.
HRESULT copy_out(const std::wstring& value, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  const std::size_t bytes = (value.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*out, value.c_str(), bytes);
  return S_OK;
}

class EnvironmentOptions final : public ComObject<ICoreWebView2EnvironmentOptions> {
 public:
  explicit EnvironmentOptions(std::wstring arguments) : arguments_(std::move(arguments)) {}

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return copy_out(arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    // Null is stored as empty text, since a std::wstring cannot be assigned from a null pointer.
    arguments_ = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return copy_out(language_, value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
    language_ = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return copy_out(target_version_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    target_version_ = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* value) override {
    if (value == nullptr) return E_POINTER;
    *value = single_sign_on_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL value) override {
    single_sign_on_ = value;
    return S_OK;
  }

 private:
  // Compares with the options interface's own id alone; IUnknown is not matched here.
  bool answers(REFIID iid) const override {
    return IsEqualIID(iid, IID_ICoreWebView2EnvironmentOptions);
  }

  std::wstring arguments_;
  std::wstring language_;
  std::wstring target_version_{kMinimumRuntimeVersion};
  BOOL single_sign_on_ = FALSE;
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(std::wstring browser_arguments) {
  return make_com_object<ICoreWebView2EnvironmentOptions, EnvironmentOptions>(
      std::move(browser_arguments));
}

}  // namespace velmo::shell::win32
