/*
 * Provides the Windows Runtime classes through which a desktop program shows toasts, and lets a
 * scenario act as the user upon them. install() registers the classes, after which the runtime
 * asks DllGetActivationFactory for a factory, and that factory makes documents, toasts and
 * notifiers. Show() only queues a toast in the shared centre; poll() later decides whether it
 * appears or fails, and play() times it out or clicks it. The application may call in from any
 * thread, so shared state is guarded by mutexes, and the toast's handlers and the activator are
 * called with the centre's mutex released.
 */
#include "tests/windows/standin/toast_service.h"

#include <windows.h>
// windows.h first.
#include <activation.h>
#include <objbase.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shell/win32/com_ptr.h"
#include "shell/win32/toast_activator.h"
#include "shell/win32/winrt_toast_abi.h"
#include "tests/windows/standin/engine.h"

namespace velmo::standin {
namespace {

namespace abi = shell::win32::abi;
using shell::win32::ComPtr;
using shell::win32::INotificationActivationCallback;
using shell::win32::kIID_INotificationActivationCallback;

// These names serve both as registry keys and as what the factory is asked for, so each must match
// the runtime's class name exactly.
constexpr wchar_t kXmlDocument[] = L"Windows.Data.Xml.Dom.XmlDocument";
constexpr wchar_t kToastNotification[] = L"Windows.UI.Notifications.ToastNotification";
constexpr wchar_t kToastManager[] = L"Windows.UI.Notifications.ToastNotificationManager";
// The class name is appended directly, hence the backslash at the end.
constexpr wchar_t kClassRoot[] = L"Software\\Microsoft\\WindowsRuntime\\ActivatableClassId\\";
// As inspectable.h and activation.h of the Windows SDK declare them.
constexpr IID kIID_IInspectable = {
    0xaf86e2e0, 0xb12d, 0x4c6a, {0x9c, 0x5a, 0xd7, 0xaa, 0x65, 0x10, 0x1e, 0x90}};
constexpr IID kIID_IActivationFactory = {
    0x00000035, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// What the toast service reports for an identity it has no registration of (ERROR_NOT_FOUND).
constexpr HRESULT kUnknownIdentity = static_cast<HRESULT>(0x80070490);

// Reference counting and the interface lookup of the service's objects, which are agile: the
// application calls them from any thread.
template <typename First, typename... Rest>
class Agile : public First, public Rest... {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // Several bases each bring their own IUnknown, so a cast must choose one. Taking First for
    // both IUnknown and IInspectable gives the same pointer each time, which COM requires for
    // comparing the identity of objects.
    if (out == nullptr) return E_POINTER;
    *out = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIID_IInspectable)
               ? static_cast<First*>(this)
               : find(iid);
    if (*out == nullptr) return E_NOINTERFACE;
    // Counted only after an interface was found: a failed query must leave the count as it was.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local, because the member is gone once the object has deleted
    // itself.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override {
    if (level) *level = BaseTrust;
    return S_OK;
  }

 protected:
  // Protected, so that code outside cannot delete an object past its count; virtual, so that
  // Release destroys the derived object in full.
  virtual ~Agile() = default;
  // An implementation must cast to the interface asked for before it returns: with several bases
  // the addresses differ, and the void* cannot be corrected later.
  virtual void* find(REFIID iid) = 0;

 private:
  // A new object already counts its creator's reference. It is therefore adopted into a ComPtr or
  // handed out as it is; retaining it as well would leak it.
  std::atomic<ULONG> references_{1};
};

std::wstring text_of(HSTRING text) {
  UINT32 length = 0;
  // The length comes from the string itself and not from a search for a terminator, so embedded
  // null characters survive.
  const wchar_t* raw = WindowsGetStringRawBuffer(text, &length);
  return raw ? std::wstring(raw, length) : std::wstring();
}

class XmlDocument final : public Agile<abi::IXmlDocument, abi::IXmlDocumentIO> {
 public:
  // The text is stored without being parsed, so malformed XML is accepted here and comes out again
  // unchanged.
  HRESULT STDMETHODCALLTYPE LoadXml(HSTRING xml) override {
    const std::scoped_lock lock(mutex_);
    xml_ = to_utf8(text_of(xml));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE LoadXmlWithSettings(HSTRING xml, IInspectable*) override {
    return LoadXml(xml);
  }
  HRESULT STDMETHODCALLTYPE SaveToFileAsync(IInspectable*, IInspectable**) override {
    return E_NOTIMPL;
  }
  // Returns a copy: a reference would be read after the lock was released, when another thread may
  // be loading new text.
  std::string xml() const {
    const std::scoped_lock lock(mutex_);
    return xml_;
  }

 private:
  void* find(REFIID iid) override {
    if (IsEqualIID(iid, abi::kIID_IXmlDocument)) return static_cast<abi::IXmlDocument*>(this);
    if (IsEqualIID(iid, abi::kIID_IXmlDocumentIO)) return static_cast<abi::IXmlDocumentIO*>(this);
    return nullptr;
  }
  mutable std::mutex mutex_;
  std::string xml_;
};

// The `launch` attribute of the toast's root element, its five entities and numeric
// references read; empty when there is none.
std::wstring launch_attribute(const std::string& xml) {
  // A search of the text, not an XML parse: the root is the first "<toast", and its tag ends at
  // the next ">".
  const std::size_t root = xml.find("<toast");
  const std::size_t end = xml.find('>', root);
  const std::size_t at = xml.find(" launch=\"", root);
  // An attribute found beyond the end of the root's tag belongs to a child element and is ignored,
  // as in <toast><action launch="x"/></toast>, which gives an empty result.
  if (root == std::string::npos || at == std::string::npos || at > end) return {};
  // Nine is the length of the searched text, from the leading space to the opening quote. The
  // space keeps a longer attribute name that merely ends in launch from matching.
  const std::size_t first = at + 9;
  const std::size_t last = xml.find('"', first);
  std::string value;
  for (std::size_t i = first; i < last; ++i) {
    if (xml[i] != '&') {
      value += xml[i];
      continue;
    }
    // In a&amp;b the ampersand is at 1 and the semicolon at 5, so the entity is the 3 characters
    // from 2, "amp". Setting i to the semicolon lets the loop go on with b, and the result is a&b.
    const std::size_t semicolon = xml.find(';', i);
    const std::string entity = xml.substr(i + 1, semicolon - i - 1);
    if (entity == "amp") value += '&';
    if (entity == "lt") value += '<';
    if (entity == "gt") value += '>';
    if (entity == "quot") value += '"';
    if (entity == "apos") value += '\'';
    // The digits after the # are read as a decimal number: &#10; gives a line feed.
    if (entity.starts_with('#')) value += static_cast<char>(std::stoi(entity.substr(1)));
    i = semicolon;
  }
  return to_wide(value);
}

class DismissedArgs final : public Agile<abi::IToastDismissedEventArgs> {
 public:
  explicit DismissedArgs(abi::ToastDismissalReason reason) : reason_(reason) {}
  HRESULT STDMETHODCALLTYPE get_Reason(abi::ToastDismissalReason* value) override {
    *value = reason_;
    return S_OK;
  }

 private:
  void* find(REFIID iid) override {
    return IsEqualIID(iid, abi::kIID_IToastDismissedEventArgs) ? this : nullptr;
  }
  abi::ToastDismissalReason reason_;
};

class FailedArgs final : public Agile<abi::IToastFailedEventArgs> {
 public:
  explicit FailedArgs(HRESULT code) : code_(code) {}
  HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* value) override {
    *value = code_;
    return S_OK;
  }

 private:
  void* find(REFIID iid) override {
    return IsEqualIID(iid, abi::kIID_IToastFailedEventArgs) ? this : nullptr;
  }
  HRESULT code_;
};

template <typename Handler>
struct Handlers {
  // Pairs of token and handler in the order they were added, which is also the order in which they
  // are called.
  std::vector<std::pair<std::int64_t, ComPtr<Handler>>> list;
};

class Toast final : public Agile<abi::IToastNotification> {
 public:
  // The toast has its own copy of the XML, so loading other text into the document later does not
  // change a toast already made.
  explicit Toast(std::string xml) : xml_(std::move(xml)) {}
  const std::string& xml() const { return xml_; }

  HRESULT STDMETHODCALLTYPE get_Content(abi::IXmlDocument**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ExpirationTime(IInspectable*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ExpirationTime(IInspectable**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_Dismissed(abi::IToastDismissedHandler* handler,
                                          EventRegistrationToken* token) override {
    return add(dismissed_, handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_Dismissed(EventRegistrationToken token) override {
    return remove(dismissed_, token);
  }
  HRESULT STDMETHODCALLTYPE add_Activated(abi::IToastActivatedHandler* handler,
                                          EventRegistrationToken* token) override {
    return add(activated_, handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_Activated(EventRegistrationToken token) override {
    return remove(activated_, token);
  }
  HRESULT STDMETHODCALLTYPE add_Failed(abi::IToastFailedHandler* handler,
                                       EventRegistrationToken* token) override {
    return add(failed_, handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_Failed(EventRegistrationToken token) override {
    return remove(failed_, token);
  }

  // Each raise runs the handlers on a thread of the service's own, as the toast service does,
  // and waits for them; it returns how many handlers it ran.
  std::size_t raise_activated() {
    return raise(activated_, [this](abi::IToastActivatedHandler* handler) {
      // The sender is the toast itself, which lets one handler serve several toasts.
      handler->Invoke(this, nullptr);  // the arguments are not modelled
    });
  }
  std::size_t raise_dismissed(abi::ToastDismissalReason reason) {
    return raise(dismissed_, [this, reason](abi::IToastDismissedHandler* handler) {
      // Adopted because the new object already has a count of 1. It goes away after the call,
      // unless the handler took a reference of its own.
      auto args = ComPtr<DismissedArgs>::adopt(new DismissedArgs(reason));
      handler->Invoke(this, args.get());
    });
  }
  std::size_t raise_failed(HRESULT code) {
    return raise(failed_, [this, code](abi::IToastFailedHandler* handler) {
      auto args = ComPtr<FailedArgs>::adopt(new FailedArgs(code));
      handler->Invoke(this, args.get());
    });
  }

 private:
  void* find(REFIID iid) override {
    return IsEqualIID(iid, abi::kIID_IToastNotification) ? this : nullptr;
  }
  template <typename Handler>
  HRESULT add(Handlers<Handler>& handlers, Handler* handler, EventRegistrationToken* token) {
    if (handler == nullptr || token == nullptr) return E_INVALIDARG;
    const std::scoped_lock lock(mutex_);
    // Incremented before use, so the first token is 1 and zero is not given out. The three events
    // share the counter, so a token of one event cannot match a handler of another.
    token->value = ++next_token_;
    handlers.list.emplace_back(token->value, ComPtr<Handler>::retain(handler));
    return S_OK;
  }
  template <typename Handler>
  HRESULT remove(Handlers<Handler>& handlers, EventRegistrationToken token) {
    const std::scoped_lock lock(mutex_);
    // A token that is not in the list removes nothing and still reports success, so removing a
    // handler twice does no harm.
    std::erase_if(handlers.list, [&](const auto& entry) { return entry.first == token.value; });
    return S_OK;
  }
  template <typename Handler, typename Call>
  std::size_t raise(Handlers<Handler>& handlers, Call call) {
    // The handlers are copied, with references, and the lock is dropped before any of them runs. A
    // handler may thus add or remove handlers without blocking on the mutex; one that is removed
    // during the raise is still called this time.
    std::vector<ComPtr<Handler>> now;
    {
      const std::scoped_lock lock(mutex_);
      for (const auto& entry : handlers.list) now.push_back(entry.second);
    }
    std::thread service([&] {
      for (const auto& handler : now) call(handler.get());
    });
    // The caller stands still until the last handler returns, so a handler must not wait for the
    // calling thread. The wait also keeps the locals captured by reference alive while the service
    // thread uses them.
    service.join();
    return now.size();
  }

  std::string xml_;
  std::mutex mutex_;
  std::int64_t next_token_ = 0;
  Handlers<abi::IToastActivatedHandler> activated_;
  Handlers<abi::IToastDismissedHandler> dismissed_;
  Handlers<abi::IToastFailedHandler> failed_;
};

// A toast starts pending. poll() moves it to the screen or to gone, timing out takes it from the
// screen to the centre, and a click ends in gone wherever it was. Nothing leads back.
enum class Where { kPending, kOnScreen, kInCentre, kGone };

// Copies share the same toast through the counted pointer, while `where` is a snapshot: a change
// must be made to the entry in the centre.
struct Shown {
  ComPtr<Toast> toast;
  std::wstring identity;
  Where where = Where::kPending;
};

// The notification centre: every toast shown, in order.
struct Centre {
  std::mutex mutex;
  // Entries are appended and never erased, even when gone, so a toast's position stays valid as
  // the `index` that steps and records use.
  std::vector<Shown> toasts;
};

Centre& centre() {
  static Centre shared;
  return shared;
}

std::wstring identity_key(const std::wstring& identity) {
  return L"Software\\Classes\\AppUserModelId\\" + identity;
}

// The identity's registration, as the toast service reads it for an unpackaged application:
// its DisplayName, and the CLSID of its activator (CustomActivator).
std::wstring registered_value(const std::wstring& identity, const wchar_t* name) {
  wchar_t value[256] = {};
  // The size is in bytes, 512 here. A value that does not fit with its terminator makes the call
  // fail and counts as not registered, just like a missing one.
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, identity_key(identity).c_str(), name, RRF_RT_REG_SZ, nullptr,
                   value, &size) != ERROR_SUCCESS) {
    return {};
  }
  return value;
}

class Notifier final : public Agile<abi::IToastNotifier> {
 public:
  explicit Notifier(std::wstring identity) : identity_(std::move(identity)) {}
  HRESULT STDMETHODCALLTYPE Show(abi::IToastNotification* toast) override {
    // Only the service's own toasts can be shown.
    auto* own = static_cast<Toast*>(toast);
    if (toast == nullptr) return E_POINTER;
    // Show may be called on any thread, so it only queues the toast. The checks, records and
    // failure events are left to poll(), and success here does not mean that the toast will
    // appear.
    const std::scoped_lock lock(centre().mutex);
    centre().toasts.push_back({ComPtr<Toast>::retain(own), identity_, Where::kPending});
    return S_OK;
  }

 private:
  // The base class already answers for IUnknown and IInspectable; a notifier needs no further
  // query, as the factory hands it out under its own interface.
  void* find(REFIID) override { return nullptr; }
  std::wstring identity_;
};

// One class serves as the factory of the three runtime classes; name_ decides which of its
// abilities an instance offers.
class Factory final : public Agile<IActivationFactory, abi::IToastNotificationFactory,
                                   abi::IToastNotificationManagerStatics> {
 public:
  explicit Factory(std::wstring name) : name_(std::move(name)) {}
  HRESULT STDMETHODCALLTYPE ActivateInstance(IInspectable** instance) override {
    if (instance == nullptr) return E_POINTER;
    *instance = nullptr;
    // Of the three, only the document can be made without arguments. A toast needs its content,
    // and the manager is used through its static methods.
    if (name_ != kXmlDocument) return E_NOTIMPL;
    *instance = static_cast<abi::IXmlDocument*>(new XmlDocument());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateToastNotification(abi::IXmlDocument* content,
                                                    abi::IToastNotification** toast) override {
    // The cast that follows takes the content to be this service's own document, so a caller must
    // pass one made by ActivateInstance.
    if (content == nullptr || toast == nullptr) return E_POINTER;
    *toast = new Toast(static_cast<XmlDocument*>(content)->xml());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateToastNotifier(abi::IToastNotifier** notifier) override {
    // A desktop application must name its identity.
    if (notifier) *notifier = nullptr;
    // Callers have to use the variant with an identity, because the registration lookup in poll()
    // depends on it.
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateToastNotifierWithId(HSTRING identity,
                                                      abi::IToastNotifier** notifier) override {
    if (notifier == nullptr) return E_POINTER;
    *notifier = new Notifier(text_of(identity));
    return S_OK;
  }

 private:
  void* find(REFIID iid) override {
    if (IsEqualIID(iid, kIID_IActivationFactory)) return static_cast<IActivationFactory*>(this);
    // The extra interfaces depend on the name, so asking the document's factory for the toast
    // factory's interface fails.
    if (name_ == kToastNotification && IsEqualIID(iid, abi::kIID_IToastNotificationFactory)) {
      return static_cast<abi::IToastNotificationFactory*>(this);
    }
    if (name_ == kToastManager && IsEqualIID(iid, abi::kIID_IToastNotificationManagerStatics)) {
      return static_cast<abi::IToastNotificationManagerStatics*>(this);
    }
    return nullptr;
  }
  std::wstring name_;
};

// The classes' registration in the prefix, removed when the DLL goes so that later programs
// of the test session find no toast service, as before.
class Registration {
 public:
  void install() {
    // Later calls do nothing. The flag also tells the destructor whether there is anything to
    // remove.
    if (installed_) return;
    installed_ = true;
    HMODULE self = nullptr;
    // The object is a global of this DLL, so its own address identifies the DLL; without an
    // address to go by, the program's own file would be found. The reference count stays
    // unchanged, so the DLL can still be unloaded and the handle needs no release.
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(this), &self);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(self, path, MAX_PATH);
    const DWORD in_process = 0;
    for (const wchar_t* name : {kXmlDocument, kToastNotification, kToastManager}) {
      const std::wstring key = std::wstring(kClassRoot) + name;
      // The registry wants the size in bytes with the terminator: a path of 20 characters is 42
      // bytes.
      RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"DllPath", REG_SZ, path,
                      static_cast<DWORD>((wcslen(path) + 1) * sizeof(wchar_t)));
      RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"ActivationType", REG_DWORD, &in_process,
                      sizeof in_process);
    }
  }
  ~Registration() {
    // A process that loaded the DLL without installing must leave the registry alone, or it would
    // remove an entry that another process made.
    if (!installed_) return;
    for (const wchar_t* name : {kXmlDocument, kToastNotification, kToastManager}) {
      RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(kClassRoot) + name).c_str());
    }
  }

 private:
  bool installed_ = false;
};

// A global, so that its destructor runs when the DLL is unloaded or the process ends normally.
Registration registration;

const char* where_name(Where where) {
  switch (where) {
    case Where::kPending:
      return "pending";
    case Where::kOnScreen:
      return "on_screen";
    case Where::kInCentre:
      return "in_centre";
    case Where::kGone:
      return "gone";
  }
  // The cases above return for each named value; this line gives any other value a defined result.
  return "gone";
}

// The click in the notification centre: the identity's activator, reached through COM by the
// CLSID its registration names, gets the toast's launch attribute.
Json activate_through_activator(const Shown& shown) {
  const std::wstring clsid_text = registered_value(shown.identity, L"CustomActivator");
  CLSID clsid{};
  // A missing registration and an unreadable CLSID are reported alike, as a result in the record,
  // and the click still counts as played.
  if (clsid_text.empty() || FAILED(CLSIDFromString(clsid_text.c_str(), &clsid))) {
    return {{"via", "activator"}, {"result", "no activator registered"}};
  }
  ComPtr<INotificationActivationCallback> callback;
  HRESULT result =
      CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, kIID_INotificationActivationCallback,
                       reinterpret_cast<void**>(callback.put()));
  const std::wstring launch = launch_attribute(shown.toast->xml());
  // Activate runs only when there is an object to call, and its own result then replaces the one
  // from creation. The record therefore shows the first failure, or the activator's answer.
  if (SUCCEEDED(result))
    result = callback->Activate(shown.identity.c_str(), launch.c_str(), nullptr, 0);
  char code[16];
  // The text needs 11 characters with its terminator: the prefix, eight digits and the null.
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return {{"via", "activator"}, {"result", code}, {"arguments", to_utf8(launch)}};
}

}  // namespace

void ToastService::install() { registration.install(); }

void ToastService::poll() {
  std::vector<std::pair<std::size_t, Shown>> arrived;
  {
    // Under the lock the new toasts are only sorted and copied. Recording and raising come after
    // it, because a failure handler may call Show(), which takes the same mutex and would
    // otherwise block.
    const std::scoped_lock lock(centre().mutex);
    for (std::size_t i = 0; i < centre().toasts.size(); ++i) {
      Shown& shown = centre().toasts[i];
      if (shown.where != Where::kPending) continue;
      // Read at the time of the poll and not of Show(): an identity registered in between still
      // counts. A missing or empty DisplayName means that the toast fails.
      const bool registered = !registered_value(shown.identity, L"DisplayName").empty();
      shown.where = registered ? Where::kOnScreen : Where::kGone;
      arrived.emplace_back(i, shown);
    }
  }
  for (auto& [index, shown] : arrived) {
    const std::string xml = shown.toast->xml();
    Engine::get().record("toast_shown", {{"index", index},
                                         {"identity", to_utf8(shown.identity)},
                                         {"registered", shown.where == Where::kOnScreen},
                                         {"launch", to_utf8(launch_attribute(xml))},
                                         {"xml", xml}});
    if (shown.where == Where::kGone) {
      // The failure handlers have returned by the time the event is recorded, so a step that waits
      // for this record runs after them.
      const std::size_t handlers = shown.toast->raise_failed(kUnknownIdentity);
      Engine::get().record("toast_failed",
                           {{"index", index}, {"error", "0x80070490"}, {"handlers", handlers}});
    }
  }
}

bool ToastService::play(const Json& step) {
  const std::string action = step.value("toast", "");
  Engine& engine = Engine::get();
  if (action == "unregister_identity") {
    // The identity's registration removed while the program runs (as an uninstall would).
    const std::wstring identity = to_wide(step.value("identity", ""));
    RegDeleteTreeW(HKEY_CURRENT_USER, identity_key(identity).c_str());
    engine.record("toast_identity_removed", {{"identity", to_utf8(identity)}});
    return true;
  }
  const std::size_t index = step.value("index", std::size_t{0});
  Shown shown;
  {
    const std::scoped_lock lock(centre().mutex);
    // A pending toast is treated like one that does not exist yet, as poll() has not decided its
    // fate.
    if (index >= centre().toasts.size() || centre().toasts[index].where == Where::kPending) {
      return false;  // not shown yet: the step waits
    }
    // A copy, so that handlers and the activator can run without the lock; its reference keeps the
    // toast alive meanwhile.
    shown = centre().toasts[index];
  }
  // Takes the mutex itself, so it must not be called with the mutex held. The index needs no
  // second check, since entries are not erased.
  auto move_to = [index](Where where) {
    const std::scoped_lock lock(centre().mutex);
    centre().toasts[index].where = where;
  };
  if (action == "time_out") {
    // Off the screen into the notification centre.
    if (shown.where != Where::kOnScreen) {
      // The refusal is recorded and the step counts as played, so the scenario goes on; trying
      // again could not help, as a toast never returns to the screen.
      engine.record("toast_step_refused", {{"index", index}, {"where", where_name(shown.where)}});
      return true;
    }
    move_to(Where::kInCentre);
    const std::size_t handlers = shown.toast->raise_dismissed(abi::ToastDismissalReason::kTimedOut);
    engine.record("toast_timed_out", {{"index", index}, {"handlers", handlers}});
  } else if (action == "click") {
    // Records the place before the click, because the toast is moved to gone before the record is
    // written.
    Json fields = {{"index", index}, {"where", where_name(shown.where)}};
    if (shown.where == Where::kOnScreen) {
      fields["via"] = "event";
      // On the screen the click reaches the toast's own handlers, and the number that ran is
      // recorded; zero shows that nobody was listening.
      fields["handlers"] = shown.toast->raise_activated();
    } else if (shown.where == Where::kInCentre) {
      // From the centre the click goes through the registered activator instead, and the toast's
      // own handlers are not run.
      fields.update(activate_through_activator(shown));
    } else {
      fields["via"] = "none";
    }
    // A clicked toast leaves the screen and the centre.
    move_to(Where::kGone);
    engine.record("toast_clicked", std::move(fields));
  } else {
    engine.record("step_unknown", {{"step", step}});
  }
  return true;
}

}  // namespace velmo::standin

// The runtime finds this function by its exported name, so it must keep C linkage and its exact
// spelling.
extern "C" HRESULT WINAPI DllGetActivationFactory(HSTRING class_id, IActivationFactory** factory) {
  if (factory == nullptr) return E_POINTER;
  *factory = nullptr;
  const std::wstring name = velmo::standin::text_of(class_id);
  using velmo::standin::kToastManager;
  using velmo::standin::kToastNotification;
  using velmo::standin::kXmlDocument;
  // Names other than the three registered ones are refused, with the output already set to null.
  // The factory made below starts with a count of 1, which passes to the caller.
  if (name != kXmlDocument && name != kToastNotification && name != kToastManager) {
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  *factory = new velmo::standin::Factory(name);
  return S_OK;
}
