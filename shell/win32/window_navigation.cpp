#include "shell/win32/window_navigation.h"

#include <shellapi.h>

#include "shell/policy/log_address.h"
#include "shell/win32/com_callback.h"
#include "shell/win32/handles.h"
#include "shell/win32/wide_text.h"
#include "support/log/log.h"
#include "support/url/url.h"

namespace velmo::shell::win32 {
namespace {

std::string take(LPWSTR text) {
  const CoTaskMemPtr<wchar_t> owned(text);
  return text ? to_utf8(text) : std::string();
}

bool same_address(std::string_view a, std::string_view b) {
  const auto first = url::parse(a);
  const auto second = url::parse(b);
  return first && second && first->href() == second->href();
}

}  // namespace

void WindowNavigation::attach(ICoreWebView2* view) {
  std::weak_ptr<WindowNavigation> weak = weak_from_this();
  EventRegistrationToken token{};
  const auto starting = [weak](Document document) {
    return ComCallback<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                       ICoreWebView2NavigationStartingEventArgs*>::
        make(IID_ICoreWebView2NavigationStartingEventHandler,
             [weak, document](ICoreWebView2* sender,
                              ICoreWebView2NavigationStartingEventArgs* args) {
               auto self = weak.lock();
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
             if (auto self = weak.lock()) self->open_new_window(args);
             return S_OK;
           });
  view->add_NewWindowRequested(new_window.get(), &token);
}

bool WindowNavigation::decide(ICoreWebView2* view, ICoreWebView2NavigationStartingEventArgs* args,
                              Document document) {
  LPWSTR raw_destination = nullptr;
  if (FAILED(args->get_Uri(&raw_destination))) return false;
  const std::string destination = take(raw_destination);
  BOOL redirect = FALSE;
  args->get_IsRedirected(&redirect);
  // The view's source is still the last committed page while a navigation starts.
  LPWSTR raw_committed = nullptr;
  view->get_Source(&raw_committed);
  const std::string committed = take(raw_committed);
  // The shell's own load is the first the engine reports with that address; the shell loads
  // nothing into frames.
  const bool by_shell = document == Document::kTop && !redirect && !shell_load_.empty() &&
                        same_address(destination, shell_load_);
  if (by_shell) shell_load_.clear();
  const auto decision = decide_navigation(scope_, {.destination = destination,
                                                   .committed_page = committed,
                                                   .by_shell = by_shell,
                                                   .is_redirect = redirect != FALSE});
  if (decision.verdict == NavigationVerdict::kAllow) return true;
  const std::string what = document == Document::kTop ? "navigation" : "frame navigation";
  log::debug("refused " + what + " to " + destination);
  std::string refusal = what + " to " + address_for_log(destination) + " refused: ";
  if (decision.verdict == NavigationVerdict::kHandToDesktop) {
    // The page stays; a mail address the user clicked goes to the desktop's mail program.
    BOOL by_user = FALSE;
    if (SUCCEEDED(args->get_IsUserInitiated(&by_user)) && by_user) {
      open_with_desktop(destination, "the desktop's mail program");
      return false;
    }
    refusal += "only a click or key press of the user opens it";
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
  const std::string destination = take(raw_destination);
  const std::string logged = address_for_log(destination);
  log::debug("new window requested for " + destination);
  // Only a click or a key press of the user opens the browser; a script alone may not.
  BOOL by_user = FALSE;
  if (FAILED(args->get_IsUserInitiated(&by_user)) || !by_user) {
    for (const auto& line :
         refused_windows_.note("new window for " + logged + " refused: not asked for by the user",
                               LogThrottle::Clock::now())) {
      log::warning(line);
    }
    return;
  }
  if (decide_new_window(destination) != NewWindowVerdict::kOpenInBrowser) {
    log::warning("new window for " + logged + " refused: only web addresses open in the browser");
    return;
  }
  open_with_desktop(destination, "the default browser");
}

}  // namespace velmo::shell::win32
