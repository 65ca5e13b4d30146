#include "shell/win32/instance_claim.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/win32/wide_text.h"
#include "support/log/log.h"

namespace velmo::shell::win32 {
namespace {

constexpr wchar_t kListenerClass[] = L"VelmoInstanceListener";
constexpr UINT kShowWindow = WM_APP + 1;
// A running instance makes its listener right after its mutex: a later start that comes in
// between looks again for a moment.
constexpr int kListenerLookups = 40;
constexpr auto kListenerLookupPause = std::chrono::milliseconds(50);
constexpr UINT kShowTimeoutMs = 5000;

// The user's SID, copied out of a process's token.
std::optional<std::vector<BYTE>> user_sid(HANDLE process = GetCurrentProcess()) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return std::nullopt;
  const UniqueHandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) {
    return std::nullopt;
  }
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  std::vector<BYTE> copy(GetLengthSid(sid));
  if (!CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid)) return std::nullopt;
  return copy;
}

// Whether process `id` runs as the same user as this one: only such a process gets this
// start's right to the foreground.
bool same_user(DWORD id) {
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  if (!process) return false;
  auto theirs = user_sid(process.get());
  auto ours = user_sid();
  return theirs && ours && EqualSid(theirs->data(), ours->data());
}

// The SID's usual text form, S-1-5-21-…, which is what tells users apart in the object name.
std::wstring sid_text(PSID sid) {
  const auto* authority = GetSidIdentifierAuthority(sid)->Value;
  unsigned long long value = 0;
  for (int index = 0; index < 6; ++index) value = (value << 8) | authority[index];
  std::wstring text = L"S-1-" + std::to_wstring(value);
  const UCHAR count = *GetSidSubAuthorityCount(sid);
  for (UCHAR index = 0; index < count; ++index) {
    text += L"-" + std::to_wstring(*GetSidSubAuthority(sid, index));
  }
  return text;
}

// A security descriptor that makes the user the owner and lets only the user in.
class PrivateAttributes {
 public:
  PrivateAttributes(const PrivateAttributes&) = delete;  // the attributes point into it
  PrivateAttributes& operator=(const PrivateAttributes&) = delete;
  explicit PrivateAttributes(PSID user) {
    const DWORD acl_size =
        sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(user);
    acl_.resize(acl_size);
    auto* acl = reinterpret_cast<PACL>(acl_.data());
    valid_ = InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
             InitializeAcl(acl, acl_size, ACL_REVISION) &&
             AddAccessAllowedAce(acl, ACL_REVISION, MUTEX_ALL_ACCESS, user) &&
             SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
             SetSecurityDescriptorOwner(&descriptor_, user, FALSE);
    attributes_ = {sizeof(attributes_), &descriptor_, FALSE};
  }
  SECURITY_ATTRIBUTES* get() { return valid_ ? &attributes_ : nullptr; }

 private:
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
  bool valid_ = false;
};

bool owned_by(HANDLE object, PSID user) {
  DWORD size = 0;
  GetKernelObjectSecurity(object, OWNER_SECURITY_INFORMATION, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 ||
      !GetKernelObjectSecurity(object, OWNER_SECURITY_INFORMATION, buffer.data(), size, &size)) {
    return false;
  }
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  return GetSecurityDescriptorOwner(buffer.data(), &owner, &defaulted) && owner != nullptr &&
         EqualSid(owner, user);
}

// Asks the running instance's listener to show its window, letting that process take the
// foreground, which this newly started one may give away.
bool ask_to_show(const std::wstring& name) {
  HWND listener = nullptr;
  DWORD process = 0;
  for (int lookup = 0; lookup < kListenerLookups && listener == nullptr; ++lookup) {
    if (lookup > 0) std::this_thread::sleep_for(kListenerLookupPause);
    // Any program of the desktop can make a window of that name: the user's own is taken.
    for (HWND found = nullptr;
         (found = FindWindowExW(HWND_MESSAGE, found, kListenerClass, name.c_str())) != nullptr;) {
      if (GetWindowThreadProcessId(found, &process) != 0 && same_user(process)) {
        listener = found;
        break;
      }
    }
  }
  if (listener == nullptr) return false;
  AllowSetForegroundWindow(process);
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(listener, kShowWindow, 0, 0, SMTO_ABORTIFHUNG, kShowTimeoutMs,
                             &answer) != 0;
}

}  // namespace

InstanceVerdict InstanceClaim::claim(const std::string& identifier, std::string_view product_name,
                                     std::function<void()> show_window) {
  show_window_ = std::move(show_window);
  auto sid = user_sid();
  if (!sid) {
    log::warning("cannot read the user's SID (error " + std::to_string(GetLastError()) +
                 "): no single instance");
    return InstanceVerdict::kRun;
  }
  // Local\: this desktop session's namespace; the SID keeps users of one session apart.
  const std::wstring name = to_wide(identifier) + L".instance." + sid_text(sid->data());
  const BusClaim mutex = claim_mutex(L"Local\\" + name, sid->data());
  if (mutex == BusClaim::kPrimary && !open_listener(name)) {
    log::warning("cannot make the instance's listener window (error " +
                 std::to_string(GetLastError()) + "): a later start cannot raise this window");
  }
  const InstanceVerdict verdict = decide_instance(mutex, ProfileLock::kUnavailable);
  if (verdict == InstanceVerdict::kHandedOver) {
    if (ask_to_show(name)) {
      log::info(std::string(product_name) + " is running already: its window was asked to show");
    } else {
      log::warning(std::string(product_name) +
                   " is running already, but its window does not answer: switch to it");
    }
  }
  return verdict;
}

BusClaim InstanceClaim::claim_mutex(const std::wstring& name, PSID user) {
  PrivateAttributes attributes(user);
  UniqueHandle mutex(CreateMutexW(attributes.get(), FALSE, name.c_str()));
  const DWORD error = GetLastError();
  if (!mutex) {
    // Access denied, or the name taken by another kind of object: made by someone else, who
    // must not keep this user from their workspace.
    log::warning("the instance object " + to_utf8(name) + " cannot be opened (error " +
                 std::to_string(error) + "): no single instance");
    return BusClaim::kNoBus;
  }
  if (error != ERROR_ALREADY_EXISTS) {
    mutex_ = std::move(mutex);
    return BusClaim::kPrimary;
  }
  if (!owned_by(mutex.get(), user)) {
    log::warning("the instance object " + to_utf8(name) +
                 " belongs to another user: no single instance");
    return BusClaim::kNoBus;
  }
  return BusClaim::kRunningElsewhere;
}

bool InstanceClaim::open_listener(const std::wstring& name) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &InstanceClaim::procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kListenerClass;
  RegisterClassExW(&window_class);
  listener_.reset(CreateWindowExW(0, kListenerClass, name.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, window_class.hInstance, nullptr));
  if (!listener_) return false;
  SetWindowLongPtrW(listener_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

LRESULT CALLBACK InstanceClaim::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kShowWindow) return DefWindowProcW(window, message, wparam, lparam);
  auto* self = reinterpret_cast<InstanceClaim*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && self->show_window_) self->show_window_();
  return 0;
}

}  // namespace velmo::shell::win32
