// One WebView2 web view filling a window: the engine's environment and controller, its
// settings, the page scripts, the page's bounds and the keyboard focus, and the origin bar for
// pages outside the window's scope. The local origin (local_scheme), the command calls
// (call_receiver), permission requests (permission_request) and the recovery from engine
// failures (page_recovery) are pieces of their own that it sets up on each engine.
#pragma once

#include <windows.h>
// windows.h first: WebView2.h needs its COM types.
#include <WebView2.h>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/embedded_asset_table.h"
#include "content/resolve_asset.h"
#include "definition/webview_attributes.h"
#include "shell/bridge/command_bridge.h"
#include "shell/policy/navigation_scope.h"
#include "shell/policy/permission.h"
#include "shell/win32/bar_tab_order.h"
#include "shell/win32/call_receiver.h"
#include "shell/win32/com_event.h"
#include "shell/win32/com_ptr.h"
#include "shell/win32/downloads.h"
#include "shell/win32/local_scheme.h"
#include "shell/win32/origin_bar.h"
#include "shell/win32/page_recovery.h"
#include "shell/win32/webview2_loader.h"
#include "shell/win32/window_navigation.h"
#include "support/handle/lease.h"

namespace velmo::shell::win32 {

// Why the web view could not be created.
struct StartFailure {
  std::string message;
  bool runtime_missing = false;  // the engine found no usable runtime
};

struct WebViewSetup {
  HWND parent = nullptr;
  std::string label;         // the window's and the web view's label
  std::string product_name;  // names the origin bar's way back
  definition::WebviewAttributes attributes;
  bool scripts_enabled = true;
  bool zoom_hotkeys_enabled = false;
  std::wstring user_data_folder;  // empty: the engine's own default
  std::wstring browser_arguments;
  std::wstring document_scripts;  // run at document creation in every frame
  std::string local_origin;       // "http://velmo.localhost" (https when so defined)
  WindowScope scope;              // where the window's pages may go
  const content::EmbeddedAssetTable* assets = nullptr;
  content::PageSecurity security;
  CommandBridge* bridge = nullptr;
  Downloads* downloads = nullptr;  // names and announces the view's downloads
  bool focus = true;               // the page takes the keyboard focus once it exists
  // Environment or controller creation failed, at start or when the engine is recreated.
  std::function<void(StartFailure)> failed;
  // A new top document starts (or the engine was recreated): the page's state goes.
  std::function<void()> document_changed;
  // A key the engine offers the host before the page (AcceleratorKeyPressed, key down): the
  // action of the window's menu item that takes it (the page then does not get the key), run
  // after the engine's handler returned; empty when no item takes it.
  std::function<std::function<void()>(UINT virtual_key)> accelerator_key;
};

class WebView {
 public:
  explicit WebView(WebViewSetup setup);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  // Starts creating the engine's environment and controller; the page loads once they exist.
  HRESULT start(const WebView2Loader& loader);
  void resize(const RECT& client);
  // The window took the focus: the page gets the keys.
  void focus();
  // The window moved: the engine places its pop-ups and menus by it.
  void window_moved();
  void set_permission_handler(PermissionHandler handler) {
    permission_handler_ = std::move(handler);
  }

  // What the "webview" group and the predefined menu items ask of the page
  // (web_view_operations.cpp). The page's place within the window, physical pixels: nothing
  // before the engine exists.
  std::optional<RECT> page_bounds() const;
  // Opens the engine's developer tools, which it closes itself; an error when the window's
  // definition switched them off or the engine is not there.
  std::expected<void, std::string> open_devtools();
  // "Copy", "Cut", "Paste", "SelectAll", "Undo" or "Redo" on the page, as its keys would do.
  std::expected<void, std::string> run_edit_command(std::string_view command);

 private:
  HRESULT create_environment();
  HRESULT on_environment(HRESULT result, ICoreWebView2Environment* environment);
  HRESULT on_controller(HRESULT result, ICoreWebView2Controller* controller);
  void fail(StartFailure failure);
  // Everything the shell sets and watches on a new engine.
  void configure(ICoreWebView2* view);
  void apply_settings(ICoreWebView2* view);
  void watch_documents(ICoreWebView2* view);
  void watch_permissions(ICoreWebView2* view);
  void watch_accelerator_keys(ICoreWebView2Controller* controller);
  // The user tabs out of the page: the shown bars' buttons take the focus.
  void watch_focus_requests(ICoreWebView2Controller* controller);
  // What a key the engine offers does, to be run after its handler: a shown bar's button for
  // Alt and its letter, else the window menu's item; nothing for other keys.
  std::function<void()> key_action(UINT key, COREWEBVIEW2_KEY_EVENT_KIND kind);
  // Registers the document scripts; the page loads once the engine confirmed them, and a
  // failed registration ends the start like a failed creation.
  void register_scripts(ICoreWebView2* view);
  void scripts_registered(HRESULT result);
  // `error_page`: the engine shows its own error page for the address.
  void content_loading(ICoreWebView2* view, bool error_page);
  void load_own_page();
  // Lets the engine go and makes a new one on the same window.
  void recreate();
  // Lets every handler of the engine go, and closes it.
  void close_engine();
  void place_page();
  // Answers to the old top document go nowhere, and the shell forgets its page state.
  void new_top_document();

  WebViewSetup setup_;
  std::optional<WebView2Loader> loader_;
  PermissionHandler permission_handler_;
  std::unique_ptr<WindowNavigation> navigation_;
  std::optional<RECT> bounds_;
  PageRecovery recovery_;
  std::unique_ptr<OriginBar> origin_bar_;  // while the page is outside the window's scope
  // Tab and Shift+Tab through both bars' buttons and the page; destroyed before the bars it
  // subclasses.
  std::unique_ptr<BarTabOrder> tab_order_;
  LocalScheme local_scheme_;
  CallReceiver calls_;
  std::string committed_page_;  // the top document's last address
  std::string own_page_;        // ... the last one within the window's scope
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
  // The handlers on the engine of now: removed before it is let go.
  EventRegistrations engine_events_;
  handle::Lease<WebView> lease_{*this};
};

}  // namespace velmo::shell::win32
