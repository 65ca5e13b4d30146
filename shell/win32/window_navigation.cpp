#include "shell/win32/window_navigation.h"

#include <shellapi.h>

#include "shell/policy/gesture_gate.h"
#include "shell/policy/log_address.h"
#include "shell/policy/page_launch.h"
#include "shell/win32/com_callback.h"
#include "shell/win32/handles.h"
#include "shell/win32/wide_text.h"
#include "support/log/log.h"
#include "support/url/url.h"

namespace velmo::shell::win32 {
namespace {

// The user's gestures, as far as Windows tells them. The engine feeds the page's input to a
// window of its browser process and reports none of it to the host, but Windows keeps the
// time of the session's last input event (GetLastInputInfo): a time that moved since the last
// look is a new gesture. Any input event moves it, a pointer move included, so this is weaker
// than the Linux rule (a key or button press in the page), but a script on its own still gets
// one launch per input of the user. The time is the session's, not a window's: one gate for
// the whole process, so that several windows do not turn one input into several launches.
class SessionGestures {
 public:
  // Input before the first window existed was not meant for a page.
  SessionGestures() { look(); }

  // The gate, with a new gesture for an input since the last look.
  GestureGate& gate() {
    if (look()) gate_.input();
    return gate_;
  }

 private:
  // Whether the last input time moved since the last look. A failed look is no new gesture.
  bool look() {
    LASTINPUTINFO info{.cbSize = sizeof(LASTINPUTINFO), .dwTime = 0};
    if (!GetLastInputInfo(&info) || info.dwTime == last_input_) return false;
    last_input_ = info.dwTime;
    return true;
  }

  DWORD last_input_ = 0;
  GestureGate gate_;
};

// Every window's handlers run on the shell's main thread.
SessionGestures& session_gestures() {
  static SessionGestures gestures;
  return gestures;
}

}  // namespace

void WindowNavigation::attach(ICoreWebView2* view) {
  session_gestures();  // from here on the user's input counts
  const auto weak = lease_.weak();
  EventRegistrationToken token{};
  const auto starting = [weak](Document document) {
    return ComCallback<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                       ICoreWebView2NavigationStartingEventArgs*>::
        make(IID_ICoreWebView2NavigationStartingEventHandler,
             [weak, document](ICoreWebView2* sender,
                              ICoreWebView2NavigationStartingEventArgs* args) {
               auto* self = weak.get();
               if (self && sender && args && !self->decide(sender, args, document)) {
                 args->put_Cancel(TRUE);
               }
               return S_OK;
             });
  };
  view->add_NavigationStarting(starting(Document::kTop).get(), &token);
  // Frames of every depth: no page may put the local origin in a frame unless it is local.
  view->add_FrameNavigationStarting(starting(Document::kFrame).get(), &token);

  auto new_window = ComCallback<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                                ICoreWebView2NewWindowRequestedEventArgs*>::
      make(IID_ICoreWebView2NewWindowRequestedEventHandler,
           [weak](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
             if (!args) return S_OK;
             // Handled without a new web view: the engine opens no window of its own.
             args->put_Handled(TRUE);
             if (auto* self = weak.get()) self->open_new_window(args);
             return S_OK;
           });
  view->add_NewWindowRequested(new_window.get(), &token);
}

bool WindowNavigation::decide(ICoreWebView2* view, ICoreWebView2NavigationStartingEventArgs* args,
                              Document document) {
  LPWSTR raw_destination = nullptr;
  if (FAILED(args->get_Uri(&raw_destination))) return false;
  const std::string destination = to_utf8(take(raw_destination));
  BOOL redirect = FALSE;
  args->get_IsRedirected(&redirect);
  // The view's source is still the last committed page while a navigation starts.
  LPWSTR raw_committed = nullptr;
  view->get_Source(&raw_committed);
  const std::string committed = to_utf8(take(raw_committed));
  // The shell's own load is the first the engine reports with that address; the shell loads
  // nothing into frames.
  const bool by_shell =
      shell_load_.take(destination, redirect != FALSE, document == Document::kTop);
  const auto decision = decide_navigation(scope_, {.destination = destination,
                                                   .committed_page = committed,
                                                   .by_shell = by_shell,
                                                   .is_redirect = redirect != FALSE});
  if (decision.verdict == NavigationVerdict::kAllow) return true;
  const std::string what = document == Document::kTop ? "navigation" : "frame navigation";
  log::debug("refused " + what + " to " + destination);
  std::string refusal = what + " to " + address_for_log(destination) + " refused: ";
  if (decision.verdict == NavigationVerdict::kHandToDesktop) {
    // The page stays; a mail address the user clicked goes to the desktop's mail program, once
    // per input of the user, from the same gate as the browser's launches.
    BOOL by_user = FALSE;
    if (FAILED(args->get_IsUserInitiated(&by_user))) by_user = FALSE;
    const auto refused = launch_refusal(LaunchTarget::kDesktopHandler, destination,
                                        by_user != FALSE, session_gestures().gate());
    if (!refused) {
      open_with_desktop(destination, "the desktop's mail program");
      return false;
    }
    refusal += *refused;
  } else {
    refusal += decision.reason;
  }
  for (const auto& line : refused_navigations_.note(refusal, LogThrottle::Clock::now())) {
    log::warning(line);
  }
  return false;
}

WindowNavigation::~WindowNavigation() {
  for (LogThrottle* throttle : {&refused_windows_, &refused_navigations_}) {
    if (auto count = throttle->flush(std::nullopt)) log::warning(*count);
  }
}

void WindowNavigation::open_with_desktop(std::string_view destination, std::string_view handler) {
  // The parsed form: only a serialised address reaches the shell.
  const std::wstring address = to_wide(url::parse(destination)->href());
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32) {
    log::warning("cannot open " + address_for_log(destination) + " in " + std::string(handler) +
                 " (code " + std::to_string(result) + ")");
  }
}

void WindowNavigation::open_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
  LPWSTR raw_destination = nullptr;
  if (FAILED(args->get_Uri(&raw_destination))) return;
  const std::string destination = to_utf8(take(raw_destination));
  const std::string logged = address_for_log(destination);
  log::debug("new window requested for " + destination);
  // The browser opens only for a web address of a request the engine calls the user's, and
  // once per input of the user: a script alone may not open it, nor open it again. A page can
  // ask in a loop, so every refusal is throttled.
  BOOL by_user = FALSE;
  if (FAILED(args->get_IsUserInitiated(&by_user))) by_user = FALSE;
  if (const auto refusal = launch_refusal(LaunchTarget::kBrowser, destination, by_user != FALSE,
                                          session_gestures().gate())) {
    for (const auto& line :
         refused_windows_.note("new window for " + logged + " refused: " + std::string(*refusal),
                               LogThrottle::Clock::now())) {
      log::warning(line);
    }
    return;
  }
  open_with_desktop(destination, "the default browser");
}

}  // namespace velmo::shell::win32
