// The toast activator Microsoft documents for unpackaged desktop applications: a COM class
// (INotificationActivationCallback) the notification centre starts or calls when the user
// clicks one of the application's toasts there, after the in-process Activated event can no
// longer come. Its CLSID is registered per user under Software\Classes\CLSID\{...}\LocalServer32
// (the executable, which COM starts with -Embedding when no instance runs) and named by the
// identity's CustomActivator value and the Start-menu shortcut's
// System.AppUserModel.ToastActivatorCLSID (set by the installer).
#pragma once

#include <windows.h>
// windows.h first.
#include <unknwn.h>

#include <expected>
#include <filesystem>
#include <functional>
#include <string>

namespace velmo::shell::win32 {

// {DBE5C233-E3FE-4D18-B7A9-1977A28E78D0}: the installer and the shortcut helper use the same.
inline constexpr CLSID kToastActivatorClsid = {
    0xdbe5c233, 0xe3fe, 0x4d18, {0xb7, 0xa9, 0x19, 0x77, 0xa2, 0x8e, 0x78, 0xd0}};
inline constexpr wchar_t kToastActivatorClsidText[] = L"{DBE5C233-E3FE-4D18-B7A9-1977A28E78D0}";

// As NotificationActivationCallback.h of the Windows SDK declares them.
struct NotificationUserInputData {
  LPCWSTR Key;
  LPCWSTR Value;
};
inline constexpr IID kIID_INotificationActivationCallback = {
    0x53e31837, 0x6600, 0x4a81, {0x93, 0x95, 0x75, 0xcf, 0xfe, 0x74, 0x6f, 0x94}};
struct INotificationActivationCallback : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Activate(LPCWSTR app_user_model_id, LPCWSTR invoked_args,
                                             const NotificationUserInputData* data,
                                             ULONG count) = 0;
};

// Registers, for the current user, the activator's class (this executable) and the
// application's identity: DisplayName and CustomActivator under AppUserModelId\<id>; an IconUri
// the installer wrote stays. Done at every start, so a copied-and-run executable has them too.
std::expected<void, std::string> register_toast_identity(const std::wstring& app_user_model_id,
                                                         const std::wstring& display_name,
                                                         const std::filesystem::path& executable);

// The activator's class object, registered with COM for as long as it lives. `activated`
// runs on the thread COM calls the activator on, with the toast's launch arguments.
class ToastActivator {
 public:
  using Activated = std::function<void(std::wstring app_user_model_id, std::wstring arguments)>;
  static std::expected<ToastActivator, std::string> start(Activated activated);
  ToastActivator(ToastActivator&& other) noexcept;
  ToastActivator& operator=(ToastActivator&&) = delete;
  ~ToastActivator();

 private:
  explicit ToastActivator(DWORD cookie) : cookie_(cookie) {}
  DWORD cookie_ = 0;
};

}  // namespace velmo::shell::win32
