/*
 * Lets COM reach the running application when a toast is clicked in the notification centre.
 * register_toast_identity() writes the per-user registry values that lead Windows to the
 * executable and the class; ToastActivator::start() then offers a class factory under the same
 * CLSID. COM asks the factory for an activator, and its Activate passes the strings on to the
 * callback given to start(). COM must be initialised on the thread that calls start().
 */
#include "shell/win32/toast_activator.h"

#include <utility>

#include "shell/win32/com_object.h"
#include "shell/win32/hresult_text.h"

namespace velmo::shell::win32 {
namespace {

class Activator final : public ComObject<INotificationActivationCallback> {
 public:
  explicit Activator(ToastActivator::Activated activated) : activated_(std::move(activated)) {}
  HRESULT STDMETHODCALLTYPE Activate(LPCWSTR app_user_model_id, LPCWSTR invoked_args,
                                     const NotificationUserInputData*, ULONG) override {
    // Null strings become empty ones, since a std::wstring must not be built from null. Text typed
    // or chosen in the toast is not passed on.
    if (activated_) {
      activated_(app_user_model_id ? app_user_model_id : L"", invoked_args ? invoked_args : L"");
    }
    return S_OK;
  }

 private:
  template <typename Made, typename Object, typename... Args>
  friend ComPtr<Made> make_com_object(Args&&...);
  bool answers(REFIID iid) const override {
    return IsEqualIID(iid, kIID_INotificationActivationCallback);
  }
  ToastActivator::Activated activated_;
};

class Factory final : public ComObject<IClassFactory> {
 public:
  explicit Factory(ToastActivator::Activated activated) : activated_(std::move(activated)) {}
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // Each request gets a new activator with its own copy of the callback, so the factory can
    // serve any number. QueryInterface adds the caller's reference before the local one is
    // released; for an interface it does not answer, the new object simply goes away.
    auto made = make_com_object<INotificationActivationCallback, Activator>(activated_);
    return made->QueryInterface(iid, out);
  }
  // Locks are not counted: the class stays available for as long as the ToastActivator lives,
  // whatever clients ask.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  template <typename Made, typename Object, typename... Args>
  friend ComPtr<Made> make_com_object(Args&&...);
  bool answers(REFIID iid) const override { return IsEqualIID(iid, IID_IClassFactory); }
  ToastActivator::Activated activated_;
};

std::expected<void, std::string> set_value(const std::wstring& key, const wchar_t* name,
                                           const std::wstring& value) {
  // Creates the key when it is missing; a null name sets the key's default value. The size is in
  // bytes and includes the terminator: "abc" gives (3 + 1) * 2 = 8.
  const LSTATUS status =
      RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value.c_str(),
                      static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  if (status != ERROR_SUCCESS) {
    return std::unexpected("cannot write the registry value " + std::to_string(status));
  }
  return {};
}

}  // namespace

// Writes the three values in turn and stops at the first failure; those written before it stay.
// Running it again just overwrites them with current data.
std::expected<void, std::string> register_toast_identity(const std::wstring& app_user_model_id,
                                                         const std::wstring& display_name,
                                                         const std::filesystem::path& executable) {
  const std::wstring server =
      std::wstring(L"Software\\Classes\\CLSID\\") + kToastActivatorClsidText + L"\\LocalServer32";
  // COM runs this value as a command line, so the quotes keep a path with spaces in one piece.
  if (auto set = set_value(server, nullptr, L"\"" + executable.wstring() + L"\""); !set) {
    return set;
  }
  const std::wstring identity = L"Software\\Classes\\AppUserModelId\\" + app_user_model_id;
  if (auto set = set_value(identity, L"DisplayName", display_name); !set) return set;
  return set_value(identity, L"CustomActivator", kToastActivatorClsidText);
}

std::expected<ToastActivator, std::string> ToastActivator::start(Activated activated) {
  auto factory = make_com_object<IClassFactory, Factory>(std::move(activated));
  DWORD cookie = 0;
  // REGCLS_MULTIPLEUSE keeps the one registration valid for many activations. COM holds its own
  // reference to the factory, so the local pointer may go when this returns.
  if (const HRESULT registered = CoRegisterClassObject(
          kToastActivatorClsid, factory.get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
      FAILED(registered)) {
    return std::unexpected("the toast activator could not be registered (HRESULT " +
                           hresult_text(registered) + ")");
  }
  return ToastActivator(cookie);
}

// The source is left with cookie 0, which the destructor skips; the registration is therefore
// revoked once, by the last owner.
ToastActivator::ToastActivator(ToastActivator&& other) noexcept
    : cookie_(std::exchange(other.cookie_, 0)) {}

ToastActivator::~ToastActivator() {
  if (cookie_ != 0) CoRevokeClassObject(cookie_);
}

}  // namespace velmo::shell::win32
