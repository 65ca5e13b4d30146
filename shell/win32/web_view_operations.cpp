// The web view's side of the "webview" group and of the predefined menu items: its bounds,
// the developer tools, edit commands, and the keys the window's menu takes before the page.
#include <algorithm>

#include "shell/win32/bar_window.h"
#include "shell/win32/com_callback.h"
#include "shell/win32/com_event.h"
#include "shell/win32/hresult_text.h"
#include "shell/win32/main_thread.h"
#include "shell/win32/web_view.h"
#include "shell/win32/wide_text.h"
#include "support/log/log.h"

namespace velmo::shell::win32 {

std::optional<RECT> WebView::page_bounds() const {
  RECT bounds{};
  if (!controller_ || FAILED(controller_->get_Bounds(&bounds))) return std::nullopt;
  return bounds;
}

std::expected<void, std::string> WebView::open_devtools() {
  if (!setup_.attributes.devtools) {
    return std::unexpected("the developer tools are switched off for this web view");
  }
  if (!view_) return std::unexpected("the web view is not ready");
  if (const HRESULT opened = view_->OpenDevToolsWindow(); FAILED(opened)) {
    return std::unexpected("the developer tools could not be opened (HRESULT " +
                           hresult_text(opened) + ")");
  }
  return {};
}

std::expected<void, std::string> WebView::run_edit_command(std::string_view command) {
  static constexpr std::string_view kCommands[] = {"Copy",      "Cut",  "Paste",
                                                   "SelectAll", "Undo", "Redo"};
  if (std::ranges::find(kCommands, command) == std::end(kCommands)) {
    return std::unexpected("no edit command \"" + std::string(command) + "\"");
  }
  if (!view_) return std::unexpected("the web view is not ready");
  // A key event that carries the engine's own edit command: it acts as the shortcut key would,
  // with the page's right to cancel it, which a script's execCommand would not have (no
  // clipboard access without a user's gesture).
  const std::wstring parameters =
      L"{\"type\":\"rawKeyDown\",\"commands\":[\"" + to_wide(command) + L"\"]}";
  auto done =
      ComCallback<ICoreWebView2CallDevToolsProtocolMethodCompletedHandler, HRESULT, LPCWSTR>::make(
          IID_ICoreWebView2CallDevToolsProtocolMethodCompletedHandler,
          [command = std::string(command)](HRESULT result, LPCWSTR) {
            if (FAILED(result)) {
              log::warning("the edit command " + command + " failed (HRESULT " +
                           hresult_text(result) + ")");
            }
            return S_OK;
          });
  const HRESULT sent =
      view_->CallDevToolsProtocolMethod(L"Input.dispatchKeyEvent", parameters.c_str(), done.get());
  if (FAILED(sent)) {
    return std::unexpected("the edit command could not be sent (HRESULT " + hresult_text(sent) +
                           ")");
  }
  return {};
}

std::function<void()> WebView::key_action(UINT key, COREWEBVIEW2_KEY_EVENT_KIND kind) {
  // Alt and a button's underlined letter presses a shown bar's button: the bars are reached
  // from the keyboard while the page has the focus.
  if (kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN) {
    for (const HWND bar : {recovery_.bar().window(), origin_bar_->window()}) {
      if (const HWND button = bar_button_for_mnemonic(bar, key)) {
        return [bar, button] {
          PostMessageW(bar, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                       reinterpret_cast<LPARAM>(button));
        };
      }
    }
  }
  return setup_.accelerator_key ? setup_.accelerator_key(key) : std::function<void()>();
}

void WebView::watch_accelerator_keys(ICoreWebView2Controller* controller) {
  engine_events_.keep(
      on_event(controller, &ICoreWebView2Controller::add_AcceleratorKeyPressed,
               &ICoreWebView2Controller::remove_AcceleratorKeyPressed,
               IID_ICoreWebView2AcceleratorKeyPressedEventHandler,
               [owner = lease_.weak()](ICoreWebView2Controller*,
                                       ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
                 WebView* self = owner.get();
                 if (!self || !args) return S_OK;
                 COREWEBVIEW2_KEY_EVENT_KIND kind{};
                 UINT key = 0;
                 if (FAILED(args->get_KeyEventKind(&kind)) || FAILED(args->get_VirtualKey(&key))) {
                   return S_OK;
                 }
                 if (kind != COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN &&
                     kind != COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN) {
                   return S_OK;
                 }
                 // The engine waits for this handler (input-synchronous: a call into another
                 // process fails here), so the key is only claimed now and its item runs from the
                 // window's loop; a key held down repeats, and only its first press acts.
                 auto action = self->key_action(key, kind);
                 if (!action) return S_OK;
                 args->put_Handled(TRUE);
                 COREWEBVIEW2_PHYSICAL_KEY_STATUS status{};
                 if (SUCCEEDED(args->get_PhysicalKeyStatus(&status)) && status.WasKeyDown)
                   return S_OK;
                 post_to_main_thread(std::move(action));
                 return S_OK;
               }));
}

void WebView::watch_focus_requests(ICoreWebView2Controller* controller) {
  engine_events_.keep(
      on_event(controller, &ICoreWebView2Controller::add_MoveFocusRequested,
               &ICoreWebView2Controller::remove_MoveFocusRequested,
               IID_ICoreWebView2MoveFocusRequestedEventHandler,
               [owner = lease_.weak()](ICoreWebView2Controller*,
                                       ICoreWebView2MoveFocusRequestedEventArgs* args) {
                 WebView* self = owner.get();
                 COREWEBVIEW2_MOVE_FOCUS_REASON reason{};
                 if (!self || !args || FAILED(args->get_Reason(&reason)) ||
                     reason == COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC) {
                   return S_OK;
                 }
                 // Without a bar the engine's own way stays: the focus goes round the page.
                 if (self->tab_order_->enter(reason == COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS)) {
                   args->put_Handled(TRUE);
                 }
                 return S_OK;
               }));
}

}  // namespace velmo::shell::win32
