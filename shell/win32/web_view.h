// One WebView2 web view filling a window: environment and controller creation, page scripts,
// the local origin, the command transport, permission requests, the keyboard focus and the
// recovery from engine process failures, and the origin bar for pages outside the window's
// scope.
#pragma once

#include <windows.h>
// windows.h first: WebView2.h needs its COM types.
#include <WebView2.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/embedded_asset_table.h"
#include "content/resolve_asset.h"
#include "definition/webview_attributes.h"
#include "shell/bridge/command_bridge.h"
#include "shell/bridge/log_throttle.h"
#include "shell/policy/navigation_scope.h"
#include "shell/policy/permission.h"
#include "shell/policy/process_recovery.h"
#include "shell/win32/bar_tab_order.h"
#include "shell/win32/com_ptr.h"
#include "shell/win32/downloads.h"
#include "shell/win32/origin_bar.h"
#include "shell/win32/recovery_bar.h"
#include "shell/win32/webview2_loader.h"
#include "shell/win32/window_navigation.h"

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
  // Where an answer goes: the top document (frame 0) or one frame, and the document that was
  // shown there when the call came. Plain numbers: nothing of the engine travels with a call.
  struct ReplyTarget {
    std::uint64_t frame = 0;
    std::uint64_t document = 0;
  };
  // The engine's word on a document's origin (engine_origin.h), kept for its next calls.
  struct OriginCheck {
    std::uint64_t document = 0;
    std::wstring source;
    std::string origin;
    bool known = false;
    int pending = 0;  // checks asked for and not answered yet
  };
  struct WatchedFrame {
    ComPtr<ICoreWebView2Frame2> frame;
    OriginCheck origin;
    std::uint64_t document = 0;  // counts the frame's documents
    EventRegistrationToken message{};
    EventRegistrationToken content{};
    EventRegistrationToken destroyed{};
  };

  HRESULT create_environment();
  HRESULT on_environment(HRESULT result, ICoreWebView2Environment* environment);
  HRESULT on_controller(HRESULT result, ICoreWebView2Controller* controller);
  void fail(StartFailure failure);
  // Everything the shell sets and watches on a new engine, each piece below.
  void configure(ICoreWebView2* view);
  void apply_settings(ICoreWebView2* view);
  // False when the engine cannot be told to raise every request of the local origin.
  bool serve_local_pages(ICoreWebView2* view);
  void watch_documents(ICoreWebView2* view);
  void watch_permissions(ICoreWebView2* view);
  void watch_process_failures(ICoreWebView2* view);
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
  // Follows the shared recovery rules (process_recovery.h) for one report of the engine.
  void process_failed(ProcessFailure failure);
  void act(Recovery recovery);
  void user_reload();
  void wait();
  // While the page hangs: the engine repeats its report every few seconds, so a silence
  // means the page answers again; and a Wait runs out.
  void watch_hang();
  void load_own_page();
  void drop_answers();
  void recreate();
  // Follows the environment's BrowserProcessExited: a new engine waits for it.
  void watch_browser_exit(ICoreWebView2Environment* environment);
  void place_page();
  void serve_local(ICoreWebView2WebResourceRequestedEventArgs* args);
  // A page can make refused requests at will: their lines are throttled.
  void log_refused_local(std::string line);
  void respond(ICoreWebView2WebResourceRequestedEventArgs* args, int status,
               const std::wstring& reason, std::string headers, const std::string& body);
  void receive_call(ICoreWebView2WebMessageReceivedEventArgs* args, ReplyTarget target);
  // Calls `then` with the calling document's origin as the engine reports it ("null" when it
  // cannot say), at once when known, else once the engine answered.
  void with_engine_origin(ReplyTarget target, const std::wstring& source,
                          std::function<void(std::string)> then);
  OriginCheck* origin_check(ReplyTarget target);
  void dispatch(ReplyTarget target, const nlohmann::json& id, BridgeCall call);
  // Answers to the old top document go nowhere, and the shell forgets its page state.
  void new_top_document();
  void answer(ReplyTarget target, const std::wstring& text);
  void watch_frame(ICoreWebView2Frame* frame);
  void forget_frame(std::uint64_t id);

  WebViewSetup setup_;
  std::optional<WebView2Loader> loader_;
  PermissionHandler permission_handler_;
  std::shared_ptr<WindowNavigation> navigation_;
  std::optional<RECT> bounds_;
  ProcessRecovery recovery_;
  std::unique_ptr<RecoveryBar> bar_;
  std::unique_ptr<OriginBar> origin_bar_;  // while the page is outside the window's scope
  std::string committed_page_;             // the top document's last address
  std::string own_page_;                   // ... the last one within the window's scope
  ProcessRecovery::Clock::time_point last_hang_report_{};
  // Tab and Shift+Tab through both bars' buttons and the page.
  std::unique_ptr<BarTabOrder> tab_order_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
  std::uint64_t top_document_ = 0;  // counts the top documents, across recreations too
  LogThrottle refused_local_{"refused local requests"};
  bool browser_exit_watched_ = false;   // the environment reports BrowserProcessExited
  bool browser_exited_ = false;         // ... and reported it
  bool awaiting_browser_exit_ = false;  // a new engine waits for it
  OriginCheck top_origin_;
  std::map<std::uint64_t, WatchedFrame> frames_;
  std::uint64_t next_frame_ = 1;
  // Cleared when the web view goes, so late engine callbacks find nothing to act on.
  std::shared_ptr<WebView*> self_;
};

}  // namespace velmo::shell::win32
