/*
 * Shows one Windows toast for each request, through the raw Windows Runtime interfaces. present()
 * builds the toast's XML, loads it into an XmlDocument, makes a toast from that and shows it
 * through a notifier created for the request's sender; the first step that fails ends the call
 * with an error. A request with a click target is also entered in the ToastWatcher, under an id
 * reserved before the XML is written because the launch argument inside the XML names it. The
 * watcher's activations go to report_activation.
 */
#include "shell/win32/notification_presenter.h"

#include <string>

#include "notify/toast_xml.h"
#include "shell/notification_presenter.h"
#include "shell/win32/com_ptr.h"
#include "shell/win32/handles.h"
#include "shell/win32/hresult_text.h"
#include "shell/win32/wide_text.h"
#include "shell/win32/windows_version.h"
#include "shell/win32/winrt_toast_abi.h"

namespace velmo::shell::win32 {
namespace {

// Time given to the toast service before the objects are released.
constexpr DWORD kShowPauseMilliseconds = 10;

// A null result stands for a failure, but the Windows Runtime also represents the empty string as
// null. A caller that tests the result must therefore pass text that is not empty.
HString make_hstring(std::string_view utf8) {
  const std::wstring wide = to_wide(utf8);
  HSTRING text = nullptr;
  if (FAILED(WindowsCreateString(wide.c_str(), static_cast<UINT32>(wide.size()), &text))) {
    return nullptr;
  }
  return HString(text);
}

// The Windows Runtime for this thread, for as long as the scope lasts.
class RuntimeScope {
 public:
  RuntimeScope() : result_(RoInitialize(RO_INIT_MULTITHREADED)) {}
  ~RuntimeScope() {
    // Each successful RoInitialize, also one that finds the thread initialised already, needs its
    // own RoUninitialize. RPC_E_CHANGED_MODE is usable but took no reference, so there is nothing
    // to give back.
    if (SUCCEEDED(result_)) RoUninitialize();
  }
  RuntimeScope(const RuntimeScope&) = delete;
  RuntimeScope& operator=(const RuntimeScope&) = delete;
  // Already initialised in another mode still lets the calls below work.
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

std::unexpected<std::string> failure(std::string_view step, HRESULT result) {
  return std::unexpected(std::string(step) + " failed: " + hresult_text(result));
}

// `iid` must be the id of `Interface`: the pointer is passed as void** and the compiler cannot
// check the match.
template <typename Interface>
HRESULT activation_factory(std::string_view class_name, REFIID iid, ComPtr<Interface>& factory) {
  const HString name = make_hstring(class_name);
  if (!name) return E_OUTOFMEMORY;
  return RoGetActivationFactory(name.get(), iid, reinterpret_cast<void**>(factory.put()));
}

}  // namespace

WinRtToastPresenter::WinRtToastPresenter()
    : watcher_([this](const notify::ClickTarget& target) { report_activation(target, ""); }) {
  // A null cookie marks that no usage is held, and the destructor then skips the decrement.
  if (FAILED(CoIncrementMTAUsage(&mta_usage_))) mta_usage_ = nullptr;
}

WinRtToastPresenter::~WinRtToastPresenter() {
  if (mta_usage_) CoDecrementMTAUsage(mta_usage_);
}

std::expected<void, std::string> WinRtToastPresenter::present(
    const notify::NotificationRequest& request) {
  // Declared before the strings and interfaces below, so it is destroyed after them on each return
  // path: they are released while the runtime is still initialised.
  const RuntimeScope runtime;
  if (!runtime.usable()) return std::unexpected("the Windows Runtime is not available");

  // A toast with a click target carries its launch argument, which the notification centre
  // hands to the activator when the toast is clicked there.
  const ToastWatcher::Id reserved = request.click ? watcher_.reserve() : 0;
  // An id of 0 means no click target; the toast then gets no launch argument and is not watched.
  const std::string launch = reserved ? watcher_.launch_argument(reserved) : std::string();
  const HString xml = make_hstring(notify::toast_xml(request, windows_major_version(), launch));
  const HString document_class = make_hstring("Windows.Data.Xml.Dom.XmlDocument");
  if (!xml || !document_class) return std::unexpected("out of memory");
  ComPtr<IInspectable> document;
  if (HRESULT r = RoActivateInstance(document_class.get(), document.put()); FAILED(r)) {
    return failure("creating the XmlDocument", r);
  }
  // The same document through two interfaces: this one parses the XML, and IXmlDocument below is
  // the one the toast factory takes.
  auto loader = query<abi::IXmlDocumentIO>(document, abi::kIID_IXmlDocumentIO);
  if (!loader) return std::unexpected("the XmlDocument cannot load XML");
  if (HRESULT r = loader->LoadXml(xml.get()); FAILED(r)) return failure("LoadXml", r);
  auto content = query<abi::IXmlDocument>(document, abi::kIID_IXmlDocument);

  ComPtr<abi::IToastNotificationFactory> toast_factory;
  if (HRESULT r = activation_factory("Windows.UI.Notifications.ToastNotification",
                                     abi::kIID_IToastNotificationFactory, toast_factory);
      FAILED(r)) {
    return failure("the ToastNotification factory", r);
  }
  ComPtr<abi::IToastNotification> toast;
  if (HRESULT r = toast_factory->CreateToastNotification(content.get(), toast.put()); FAILED(r)) {
    return failure("CreateToastNotification", r);
  }

  ComPtr<abi::IToastNotificationManagerStatics> manager;
  if (HRESULT r = activation_factory("Windows.UI.Notifications.ToastNotificationManager",
                                     abi::kIID_IToastNotificationManagerStatics, manager);
      FAILED(r)) {
    return failure("the ToastNotificationManager", r);
  }
  const HString sender = make_hstring(notify::toast_sender_id(request));
  ComPtr<abi::IToastNotifier> notifier;
  if (HRESULT r = manager->CreateToastNotifierWithId(sender.get(), notifier.put()); FAILED(r)) {
    return failure("CreateToastNotifierWithId", r);
  }
  // Subscribed before it shows, so that no event is missed.
  ToastWatcher::Id watched = 0;
  // Binds the id already written into the XML to this toast and its target, so the toast's own
  // event and its launch argument lead to the same click.
  if (request.click) {
    if (HRESULT r = watcher_.watch_reserved(toast.get(), *request.click, reserved); FAILED(r)) {
      return failure("subscribing to the toast's events", r);
    }
    watched = reserved;
  }
  const HRESULT shown = notifier->Show(toast.get());
  // The result is kept and examined after the pause, so the pause applies to a failed Show too. It
  // holds up the calling thread.
  Sleep(kShowPauseMilliseconds);
  if (FAILED(shown)) {
    // A toast that was not shown cannot be clicked, so its entry is dropped; 0 means none was
    // made.
    if (watched) watcher_.forget(watched);
    return failure("Show", shown);
  }
  return {};
}

}  // namespace velmo::shell::win32

namespace velmo::shell {

// Each toast names its sender (the request's sender identity) and carries no image; the
// arguments are for other platforms.
std::shared_ptr<notify::NotificationPresenter> make_notification_presenter(
    const notify::ProductIdentity&, const content::RgbaImageView&) {
  return std::make_shared<win32::WinRtToastPresenter>();
}

}  // namespace velmo::shell
