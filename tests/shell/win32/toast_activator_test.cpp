/*
 * Checks toast activation against the user's registry and COM. One test has
 * register_toast_identity write its keys and reads them back through registry_text. The other
 * starts a ToastActivator, reaches it with CoCreateInstance by class id, and compares what
 * Activate passed to the callback. The activator then goes out of scope, and a further lookup must
 * fail.
 */
#include "shell/win32/toast_activator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/win32/com_ptr.h"

namespace velmo::shell::win32 {
namespace {

// A null name reads the key's default value. An absent value gives a marker text, so a failed
// comparison shows it apart from an empty one.
std::wstring registry_text(const std::wstring& key, const wchar_t* name) {
  wchar_t value[512] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS) {
    return L"<missing>";
  }
  return value;
}

TEST(ToastActivator, TheIdentityAndTheActivatorAreRegisteredForTheUser) {
  const std::wstring identity = L"com.example.activator-test";
  ASSERT_TRUE(register_toast_identity(identity, L"Activator Test", L"C:\\apps\\test app.exe"));
  // The path has a space in it, so the command line must be quoted, or C:\apps\test could be taken
  // for the program.
  EXPECT_EQ(registry_text(std::wstring(L"Software\\Classes\\CLSID\\") + kToastActivatorClsidText +
                              L"\\LocalServer32",
                          nullptr),
            L"\"C:\\apps\\test app.exe\"");
  const std::wstring key = L"Software\\Classes\\AppUserModelId\\" + identity;
  EXPECT_EQ(registry_text(key, L"DisplayName"), L"Activator Test");
  EXPECT_EQ(registry_text(key, L"CustomActivator"), kToastActivatorClsidText);
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

TEST(ToastActivator, COMReachesTheActivatorWhileItIsRegistered) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  // Declared outside the block so the recorded calls can be compared after the activator is gone.
  std::vector<std::pair<std::wstring, std::wstring>> activations;
  {
    auto activator = ToastActivator::start([&](std::wstring id, std::wstring arguments) {
      activations.emplace_back(std::move(id), std::move(arguments));
    });
    ASSERT_TRUE(activator) << activator.error();
    // As the notification centre reaches it: through COM, by its class id.
    ComPtr<INotificationActivationCallback> callback;
    ASSERT_EQ(CoCreateInstance(kToastActivatorClsid, nullptr, CLSCTX_LOCAL_SERVER,
                               kIID_INotificationActivationCallback,
                               reinterpret_cast<void**>(callback.put())),
              S_OK);
    EXPECT_EQ(callback->Activate(L"com.dorvane.velmo", L"launch", nullptr, 0), S_OK);
    // Null pointers must arrive as empty strings; building a std::wstring from null is undefined.
    EXPECT_EQ(callback->Activate(nullptr, nullptr, nullptr, 0), S_OK);
  }
  EXPECT_EQ(activations, (std::vector<std::pair<std::wstring, std::wstring>>{
                             {L"com.dorvane.velmo", L"launch"}, {L"", L""}}));
  // Revoked with the object: COM no longer finds a running activator.
  ComPtr<INotificationActivationCallback> later;
  // Asking for an in-process server keeps COM from launching the executable registered under
  // LocalServer32.
  EXPECT_NE(
      CoCreateInstance(kToastActivatorClsid, nullptr, CLSCTX_INPROC_SERVER,
                       kIID_INotificationActivationCallback, reinterpret_cast<void**>(later.put())),
      S_OK);
  CoUninitialize();
}

}  // namespace
}  // namespace velmo::shell::win32
