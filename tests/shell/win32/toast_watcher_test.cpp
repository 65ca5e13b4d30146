// A toast's Activated, Dismissed and Failed events, played on a toast object of the test's own
// (Wine registers no toast classes): the watcher subscribes, reports a click, lets the toast
// go when the user or the application dismissed it or it failed, logs the first failure, and
// stays bounded. Through the presenter, a click reaches the page's channel and the window, and
// so does the notification centre's activation with the toast's launch argument, through COM.
#include "shell/win32/toast_watcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "notify/notification_plugin.h"
#include "shell/win32/com_ptr.h"
#include "shell/win32/notification_presenter.h"
#include "shell/win32/toast_activator.h"
#include "shell/win32/wide_text.h"
#include "support/log/log.h"

namespace velmo::shell::win32 {
namespace {

using abi::ToastDismissalReason;

// Keeps the delegates it is given, as the toast service does, and can raise its events.
class FakeToast final : public abi::IToastNotification {
 public:
  // Answers for two interfaces and adds a reference for the caller, as COM requires; a refused
  // query leaves the out pointer null.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, abi::kIID_IToastNotification)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }  // on the test's stack
  HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Content(abi::IXmlDocument**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ExpirationTime(IInspectable*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ExpirationTime(IInspectable**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_Dismissed(abi::IToastDismissedHandler* handler,
                                          EventRegistrationToken* token) override {
    // The handler is kept after the call, and remove_Dismissed does not drop it, so a test can
    // still raise an event after the watcher has unsubscribed.
    dismissed = ComPtr<abi::IToastDismissedHandler>::retain(handler);
    token->value = 2;
    return S_OK;
  }
  // Only notes the token. Activated uses 1, Dismissed 2 and Failed 3, so the list shows which
  // subscriptions were taken back and in what order.
  HRESULT STDMETHODCALLTYPE remove_Dismissed(EventRegistrationToken token) override {
    removed.push_back(token.value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_Activated(abi::IToastActivatedHandler* handler,
                                          EventRegistrationToken* token) override {
    activated = ComPtr<abi::IToastActivatedHandler>::retain(handler);
    token->value = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE remove_Activated(EventRegistrationToken token) override {
    removed.push_back(token.value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_Failed(abi::IToastFailedHandler* handler,
                                       EventRegistrationToken* token) override {
    // Refuses before storing the handler or writing a token, which leaves the watcher with a
    // half-made set of subscriptions to undo.
    if (refuse_failed) return E_ACCESSDENIED;
    failed = ComPtr<abi::IToastFailedHandler>::retain(handler);
    token->value = 3;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE remove_Failed(EventRegistrationToken token) override {
    removed.push_back(token.value);
    return S_OK;
  }

  // Calls the handler directly on the test's thread, so its effects can be checked on the next
  // line. The toast must have been watched first, or there is no handler to call.
  void activate() { activated->Invoke(this, nullptr); }
  void dismiss(ToastDismissalReason reason);
  void fail(HRESULT code);

  // The test's own hold counts as one. Back at 1 means the watcher has released the toast;
  // reaching 0 deletes nothing.
  ULONG references = 1;
  bool refuse_failed = false;
  ComPtr<abi::IToastActivatedHandler> activated;
  ComPtr<abi::IToastDismissedHandler> dismissed;
  ComPtr<abi::IToastFailedHandler> failed;
  std::vector<std::int64_t> removed;
};

// The events' argument objects.
class DismissedArgs final : public abi::IToastDismissedEventArgs {
 public:
  explicit DismissedArgs(ToastDismissalReason reason) : reason_(reason) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Reason(ToastDismissalReason* value) override {
    *value = reason_;
    return S_OK;
  }

 private:
  ToastDismissalReason reason_;
};
// Like DismissedArgs, valid for a single Invoke. The failure code travels in the value, while
// get_ErrorCode itself succeeds.
class FailedArgs final : public abi::IToastFailedEventArgs {
 public:
  explicit FailedArgs(HRESULT code) : code_(code) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* value) override {
    *value = code_;
    return S_OK;
  }

 private:
  HRESULT code_;
};

// Defined here because it needs the complete argument class, which comes after the toast.
void FakeToast::dismiss(ToastDismissalReason reason) {
  DismissedArgs args(reason);
  dismissed->Invoke(this, &args);
}
void FakeToast::fail(HRESULT code) {
  FailedArgs args(code);
  failed->Invoke(this, &args);
}

// The target each watched toast carries. Through RecordingHost a click on it reads "call
// main/c0ffee #7", so a lost or swapped field shows up in the text.
const notify::ClickTarget kChat{.webview = "main", .channel = "c0ffee", .handler = 7};

// Gathers clicks and warnings around one watcher. A test's local toasts are destroyed before this
// fixture, so a toast still watched at the end of a test has to be forgotten there, or the watcher
// would be left with a dangling pointer.
class ToastWatcherTest : public ::testing::Test {
 protected:
  ToastWatcherTest() {
    // The sink writes into this object, so the destructor takes it away before the members are
    // destroyed.
    log::set_sink([this](log::Level level, std::string_view message) {
      if (level == log::Level::warning) warnings.emplace_back(message);
    });
  }
  ~ToastWatcherTest() override { log::set_sink(nullptr); }

  std::vector<notify::ClickTarget> clicks;
  std::vector<std::string> warnings;
  // Declared after clicks, which its callback writes to, and so destroyed before it.
  ToastWatcher watcher{[this](const notify::ClickTarget& target) { clicks.push_back(target); }};
};

TEST_F(ToastWatcherTest, AClickIsReportedUntilTheUserOrTheApplicationDismissesTheToast) {
  // Each row clicks, dismisses and clicks again. After a timeout both clicks count, giving 2, and
  // nothing is unsubscribed; after the other two reasons the second click is ignored, giving 1,
  // and all three tokens are removed.
  const std::pair<ToastDismissalReason, bool> rows[] = {
      {ToastDismissalReason::kTimedOut, true},  // still in the notification centre
      {ToastDismissalReason::kUserCanceled, false},
      {ToastDismissalReason::kApplicationHidden, false},
  };
  for (const auto& [reason, kept] : rows) {
    clicks.clear();
    FakeToast toast;
    ToastWatcher::Id id = 0;
    ASSERT_EQ(watcher.watch(&toast, kChat, id), S_OK);
    toast.activate();
    toast.dismiss(reason);
    toast.activate();
    EXPECT_EQ(clicks.size(), kept ? 2u : 1u) << static_cast<int>(reason);
    EXPECT_EQ(clicks.front(), kChat);
    EXPECT_EQ(watcher.watched(), kept ? 1u : 0u);
    EXPECT_EQ(toast.removed.size(), kept ? 0u : 3u);
    // Needed for the timed-out row, whose toast is about to leave scope. In the other rows the id
    // is already gone, and forgetting it again must do no harm.
    watcher.forget(id);
    EXPECT_EQ(watcher.watched(), 0u);
  }
}

TEST_F(ToastWatcherTest, AFailureLetsTheToastGoAndOnlyTheFirstIsLogged) {
  FakeToast first;
  FakeToast second;
  ToastWatcher::Id id = 0;
  ASSERT_EQ(watcher.watch(&first, kChat, id), S_OK);
  ASSERT_EQ(watcher.watch(&second, kChat, id), S_OK);
  // The cast is needed because the literal is above the range of a signed 32-bit HRESULT. The log
  // must print it back in the same hexadecimal form.
  first.fail(static_cast<HRESULT>(0x803E0100));
  second.fail(E_FAIL);
  // Both failures are counted although one is logged, so the count tells how many followed the
  // warning.
  EXPECT_EQ(watcher.failures(), 2u);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "a notification could not be shown (HRESULT 0x803E0100); later failures are not "
            "logged");
  EXPECT_EQ(watcher.watched(), 0u);
  // The fake still holds the delegate, so this event does reach it and must be ignored.
  first.activate();
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ToastWatcherTest, AFailedSubscriptionLeavesNothingSubscribed) {
  FakeToast toast;
  toast.refuse_failed = true;
  ToastWatcher::Id id = 0;
  // The caller gets the toast's own error code. By then Activated and Dismissed were subscribed,
  // so tokens 1 and 2 must be given back; Failed never got one.
  EXPECT_EQ(watcher.watch(&toast, kChat, id), E_ACCESSDENIED);
  EXPECT_EQ(toast.removed, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(watcher.watched(), 0u);
  EXPECT_EQ(toast.references, 1u) << "the toast is not kept";
}

TEST_F(ToastWatcherTest, TheOldestToastIsLetGoBeyondTheBoundAndAllWhenTheWatcherGoes) {
  // Outlives the watcher in the block below, which still releases toasts as it is destroyed.
  // Holding them by pointer keeps their addresses fixed while the vector grows.
  std::vector<std::unique_ptr<FakeToast>> toasts;
  {
    ToastWatcher bounded([this](const notify::ClickTarget& target) { clicks.push_back(target); });
    // Runs one time more than the bound. The last watch must succeed by letting the first toast
    // go, not by refusing the new one.
    for (std::size_t i = 0; i <= ToastWatcher::kMaxWatched; ++i) {
      toasts.push_back(std::make_unique<FakeToast>());
      ToastWatcher::Id id = 0;
      ASSERT_EQ(bounded.watch(toasts.back().get(), kChat, id), S_OK);
    }
    EXPECT_EQ(bounded.watched(), ToastWatcher::kMaxWatched);
    EXPECT_EQ(toasts.front()->removed.size(), 3u);
    EXPECT_EQ(toasts.front()->references, 1u);
    toasts.front()->activate();
    EXPECT_TRUE(clicks.empty());
  }
  // Gone: every toast is unsubscribed, and an event raised anyway does nothing.
  EXPECT_EQ(toasts.back()->removed.size(), 3u);
  EXPECT_EQ(toasts.back()->references, 1u);
  // The fake keeps the delegate longer than the watcher lives, so the delegate must not reach into
  // the destroyed watcher.
  toasts.back()->activate();
  EXPECT_TRUE(clicks.empty());
}

// Records what the notification plug-in asks of the shell.
class RecordingHost final : public PluginHost {
 public:
  std::optional<std::string> open_channel(std::string_view, std::string_view,
                                          std::string_view) override {
    return std::nullopt;
  }
  bool call_back(std::string_view webview, std::string_view channel, std::int64_t handler,
                 nlohmann::json payload) override {
    steps.push_back("call " + std::string(webview) + "/" + std::string(channel) + " #" +
                    std::to_string(handler) + " " + payload.dump());
    return true;
  }
  void present_window(std::string webview, std::string token) override {
    steps.push_back("present " + webview + " token=" + token);
  }
  std::vector<std::string> steps;
};

TEST(WinRtToastPresenterActivation, AClickReachesThePageThenTheWindow) {
  auto presenter = std::make_shared<WinRtToastPresenter>();
  auto host = std::make_shared<RecordingHost>();
  notify::NotificationPlugin plugin(
      notify::ProductIdentity{"Velmo Workspace", "com.dorvane.velmo"}, presenter,
      [] { return std::expected<std::string, std::string>("C:\\Velmo\\velmo-workspace.exe"); });
  plugin.attach(host);
  FakeToast toast;
  ToastWatcher::Id id = 0;
  // Watches the fake directly instead of calling present, which needs the system's toast classes.
  // The click then takes the presenter's own route to the plug-in and the host.
  ASSERT_EQ(presenter->watcher().watch(&toast, kChat, id), S_OK);
  toast.activate();
  // The order matters: the page gets its event before its window is presented. Nothing follows the
  // equals sign because the token is empty.
  EXPECT_EQ(host->steps, (std::vector<std::string>{R"(call main/c0ffee #7 {"event":"click"})",
                                                   "present main token="}));
  presenter->watcher().forget(id);
}

TEST_F(ToastWatcherTest, ALaunchArgumentReportsTheClickOfAToastStillKeptAndNothingElse) {
  FakeToast toast;
  FakeToast other;
  // The id is taken before the toast is watched, so its launch argument can be made first. The id
  // from a plain watch must not collide with a reserved one.
  const ToastWatcher::Id id = watcher.reserve();
  ASSERT_EQ(watcher.watch_reserved(&toast, kChat, id), S_OK);
  ToastWatcher::Id other_id = 0;
  ASSERT_EQ(watcher.watch(&other, kChat, other_id), S_OK);
  EXPECT_NE(other_id, id);
  const std::string launch = watcher.launch_argument(id);
  EXPECT_NE(launch, watcher.launch_argument(other_id));
  // Another run's watcher names its toasts with another token.
  ToastWatcher earlier_run{[](const notify::ClickTarget&) {}};
  EXPECT_NE(earlier_run.launch_argument(id), launch);

  // A launch argument is the watcher's token, a dash and the id. The token is cut out here to
  // build near misses that differ in the id part alone.
  const std::string run = launch.substr(0, launch.find('-'));
  // Apart from the exact text, every row must be refused: another watcher's token, an unknown id,
  // a leading zero, a trailing space, a missing id or dash, and forty digits, which is more than a
  // 64-bit number holds.
  const std::pair<std::string, bool> rows[] = {
      {launch, true},
      {earlier_run.launch_argument(id), false},
      {run + "-" + std::to_string(id + 100), false},  // never made
      {run + "-0" + std::to_string(id), false},
      {run + "-" + std::to_string(id) + " ", false},
      {run + "-", false},
      {run, false},
      {"", false},
      {"launch", false},
      {run + "-" + std::string(40, '1'), false},
  };
  for (const auto& [argument, reported] : rows) {
    clicks.clear();
    // The return value and the click must agree, since a caller relies on false to handle the
    // activation itself.
    EXPECT_EQ(watcher.activate(to_wide(argument)), reported) << argument;
    EXPECT_EQ(clicks.size(), reported ? 1u : 0u) << argument;
  }
  // A toast that timed out is in the notification centre: its click there is still reported.
  toast.dismiss(ToastDismissalReason::kTimedOut);
  clicks.clear();
  // The same argument was already used in the rows above, so a reported click does not use the
  // toast up.
  EXPECT_TRUE(watcher.activate(to_wide(launch)));
  EXPECT_EQ(clicks, (std::vector<notify::ClickTarget>{kChat}));
  // One the user dismissed is let go: its launch argument names nothing any more.
  toast.dismiss(ToastDismissalReason::kUserCanceled);
  clicks.clear();
  EXPECT_FALSE(watcher.activate(to_wide(launch)));
  EXPECT_TRUE(clicks.empty());
  // The first toast was let go when it was dismissed; this one is still watched and is about to
  // leave scope.
  watcher.forget(other_id);
}

// The whole route in one go: COM finds the activator, its callback asks the presenter, and the
// click passes through the plug-in to the host.
TEST(WinRtToastPresenterActivation, TheNotificationCentresClickReachesThePageThroughTheActivator) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    auto presenter = std::make_shared<WinRtToastPresenter>();
    auto host = std::make_shared<RecordingHost>();
    notify::NotificationPlugin plugin(
        notify::ProductIdentity{"Velmo Workspace", "com.dorvane.velmo"}, presenter,
        [] { return std::expected<std::string, std::string>("C:\\Velmo\\velmo-workspace.exe"); });
    plugin.attach(host);
    FakeToast toast;
    ToastWatcher::Id id = 0;
    ASSERT_EQ(presenter->watcher().watch(&toast, kChat, id), S_OK);
    toast.dismiss(ToastDismissalReason::kTimedOut);
    // The shell's activator: a toast the presenter knows goes to its page, any other only
    // brings the window.
    auto activator = ToastActivator::start([&](std::wstring, std::wstring arguments) {
      // False means the argument names no toast the presenter keeps; the step recorded here stands
      // for just bringing up the window.
      if (!presenter->activate(arguments)) host->steps.push_back("window only");
    });
    ASSERT_TRUE(activator) << activator.error();
    ComPtr<INotificationActivationCallback> callback;
    ASSERT_EQ(CoCreateInstance(kToastActivatorClsid, nullptr, CLSCTX_LOCAL_SERVER,
                               kIID_INotificationActivationCallback,
                               reinterpret_cast<void**>(callback.put())),
              S_OK);
    const std::wstring launch = to_wide(presenter->watcher().launch_argument(id));
    EXPECT_EQ(callback->Activate(L"com.dorvane.velmo", launch.c_str(), nullptr, 0), S_OK);
    // Shaped like a launch argument but with a token this watcher did not make, so it must add
    // "window only" and no second call to the page.
    EXPECT_EQ(callback->Activate(L"com.dorvane.velmo", L"0123456789abcdef-1", nullptr, 0), S_OK);
    EXPECT_EQ(host->steps, (std::vector<std::string>{R"(call main/c0ffee #7 {"event":"click"})",
                                                     "present main token=", "window only"}));
    // The presenter was declared before the toast and would outlive it, so the toast is let go
    // first.
    presenter->watcher().forget(id);
  }
  CoUninitialize();
}

}  // namespace
}  // namespace velmo::shell::win32
