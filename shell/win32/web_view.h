// One WebView2 web view filling a window: environment and controller creation, page scripts,
// the local origin, the command transport and permission requests.
#pragma once

#include <windows.h>
// windows.h first: WebView2.h needs its COM types.
#include <WebView2.h>

#include <memory>
#include <string>

#include "content/embedded_asset_table.h"
#include "content/resolve_asset.h"
#include "definition/webview_attributes.h"
#include "shell/bridge/command_bridge.h"
#include "shell/navigation_scope.h"
#include "shell/permission.h"
#include "shell/win32/com_ptr.h"
#include "shell/win32/webview2_loader.h"
#include "shell/win32/window_navigation.h"

namespace velmo::shell::win32 {

struct WebViewSetup {
  HWND parent = nullptr;
  std::string label;  // the window's and the web view's label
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
  void set_permission_handler(PermissionHandler handler) {
    permission_handler_ = std::move(handler);
  }

 private:
  HRESULT on_environment(HRESULT result, ICoreWebView2Environment* environment);
  HRESULT on_controller(HRESULT result, ICoreWebView2Controller* controller);
  void configure(ICoreWebView2* view);
  void serve_local(ICoreWebView2WebResourceRequestedEventArgs* args);
  void receive_call(std::wstring_view message, std::wstring_view source,
                    std::function<void(std::wstring)> reply);
  void watch_frame(ICoreWebView2Frame* frame);

  WebViewSetup setup_;
  PermissionHandler permission_handler_;
  std::shared_ptr<WindowNavigation> navigation_;
  std::optional<RECT> bounds_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
  // Cleared when the web view goes, so late engine callbacks find nothing to act on.
  std::shared_ptr<WebView*> self_;
};

}  // namespace velmo::shell::win32
