#include "shell/win32/web_view.h"

#include <shlwapi.h>

#include <nlohmann/json.hpp>

#include "shell/bridge/answer_text.h"
#include "shell/win32/com_callback.h"
#include "shell/win32/environment_options.h"
#include "shell/win32/main_thread.h"
#include "shell/win32/wide_text.h"
#include "support/log/log.h"
#include "support/url/url.h"

namespace velmo::shell::win32 {
namespace {

using Json = nlohmann::json;

PermissionKind permission_kind(COREWEBVIEW2_PERMISSION_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_PERMISSION_KIND_MICROPHONE:
      return PermissionKind::kMicrophone;
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA:
      return PermissionKind::kCamera;
    case COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION:
      return PermissionKind::kGeolocation;
    case COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS:
      return PermissionKind::kNotifications;
    case COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION:
      return PermissionKind::kUnknown;
    default:
      return PermissionKind::kOther;
  }
}

// The origin of a document address the engine reports; "null" when it has none.
std::string origin_of(std::wstring_view address) {
  auto parsed = url::parse(to_utf8(address));
  return parsed ? parsed->origin() : std::string("null");
}

std::wstring take(LPWSTR text) {
  const CoTaskMemPtr<wchar_t> owned(text);
  return text ? std::wstring(text) : std::wstring();
}

}  // namespace

WebView::WebView(WebViewSetup setup)
    : setup_(std::move(setup)),
      navigation_(std::make_shared<WindowNavigation>(setup_.scope)),
      self_(std::make_shared<WebView*>(this)) {}

WebView::~WebView() {
  *self_ = nullptr;
  if (controller_) controller_->Close();
}

HRESULT WebView::start(const WebView2Loader& loader) {
  std::weak_ptr<WebView*> weak = self_;
  auto done = ComCallback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                          ICoreWebView2Environment*>::
      make(IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
           [weak](HRESULT result, ICoreWebView2Environment* environment) {
             auto self = weak.lock();
             return self && *self ? (*self)->on_environment(result, environment) : S_OK;
           });
  auto options = make_environment_options(setup_.browser_arguments);
  return loader.create_environment(
      setup_.user_data_folder.empty() ? nullptr : setup_.user_data_folder.c_str(), options.get(),
      done.get());
}

HRESULT WebView::on_environment(HRESULT result, ICoreWebView2Environment* environment) {
  if (FAILED(result) || environment == nullptr) {
    log::error("the web view's environment could not be created (HRESULT " +
               std::to_string(result) + ")");
    return result;
  }
  environment_ = ComPtr<ICoreWebView2Environment>::share(environment);
  std::weak_ptr<WebView*> weak = self_;
  auto done = ComCallback<
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
      ICoreWebView2Controller*>::make(IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                      [weak](HRESULT result, ICoreWebView2Controller* controller) {
                                        auto self = weak.lock();
                                        return self && *self
                                                   ? (*self)->on_controller(result, controller)
                                                   : S_OK;
                                      });
  return environment->CreateCoreWebView2Controller(setup_.parent, done.get());
}

HRESULT WebView::on_controller(HRESULT result, ICoreWebView2Controller* controller) {
  if (FAILED(result) || controller == nullptr) {
    log::error("the web view could not be created (HRESULT " + std::to_string(result) + ")");
    return result;
  }
  controller_ = ComPtr<ICoreWebView2Controller>::share(controller);
  if (FAILED(controller->get_CoreWebView2(view_.put())) || !view_) return E_FAIL;
  configure(view_.get());
  RECT client{};
  GetClientRect(setup_.parent, &client);
  controller->put_Bounds(bounds_.value_or(client));
  controller->put_IsVisible(TRUE);
  const std::string address = setup_.attributes.first_address.href();
  navigation_->expect_shell_load(address);
  return view_->Navigate(to_wide(address).c_str());
}

void WebView::resize(const RECT& client) {
  bounds_ = client;
  if (controller_) controller_->put_Bounds(client);
}

void WebView::configure(ICoreWebView2* view) {
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(view->get_Settings(settings.put())) && settings) {
    settings->put_AreDevToolsEnabled(setup_.attributes.devtools ? TRUE : FALSE);
    settings->put_IsScriptEnabled(setup_.scripts_enabled ? TRUE : FALSE);
    settings->put_IsWebMessageEnabled(TRUE);
    settings->put_IsZoomControlEnabled(setup_.zoom_hotkeys_enabled ? TRUE : FALSE);
  }
  view->AddScriptToExecuteOnDocumentCreated(setup_.document_scripts.c_str(), nullptr);

  navigation_->attach(view);
  std::weak_ptr<WebView*> weak = self_;
  EventRegistrationToken token{};

  // The shell's own pages, from the asset table.
  const std::wstring filter = to_wide(setup_.local_origin + "/*");
  view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  auto serve = ComCallback<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                           ICoreWebView2WebResourceRequestedEventArgs*>::
      make(IID_ICoreWebView2WebResourceRequestedEventHandler,
           [weak](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
             if (auto self = weak.lock(); self && *self && args) (*self)->serve_local(args);
             return S_OK;
           });
  view->add_WebResourceRequested(serve.get(), &token);

  // Command calls of the top document; its address comes from the engine.
  auto top_message = ComCallback<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                 ICoreWebView2WebMessageReceivedEventArgs*>::
      make(IID_ICoreWebView2WebMessageReceivedEventHandler,
           [weak](ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) {
             auto self = weak.lock();
             if (!self || !*self || !args || !sender) return S_OK;
             LPWSTR message = nullptr;
             LPWSTR source = nullptr;
             if (FAILED(args->TryGetWebMessageAsString(&message))) return S_OK;
             const std::wstring text = take(message);
             args->get_Source(&source);
             auto target = ComPtr<ICoreWebView2>::share(sender);
             (*self)->receive_call(text, take(source), [target](std::wstring reply) {
               target->PostWebMessageAsJson(reply.c_str());
             });
             return S_OK;
           });
  view->add_WebMessageReceived(top_message.get(), &token);

  // Command calls of frames: each frame's messages with the frame's own document address.
  if (auto view4 = ComPtr<ICoreWebView2>::share(view).query<ICoreWebView2_4>(IID_ICoreWebView2_4)) {
    auto frame_created = ComCallback<ICoreWebView2FrameCreatedEventHandler, ICoreWebView2*,
                                     ICoreWebView2FrameCreatedEventArgs*>::
        make(IID_ICoreWebView2FrameCreatedEventHandler,
             [weak](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) {
               auto self = weak.lock();
               ComPtr<ICoreWebView2Frame> frame;
               if (self && *self && args && SUCCEEDED(args->get_Frame(frame.put())) && frame) {
                 (*self)->watch_frame(frame.get());
               }
               return S_OK;
             });
    view4->add_FrameCreated(frame_created.get(), &token);
  }

  auto permission = ComCallback<ICoreWebView2PermissionRequestedEventHandler, ICoreWebView2*,
                                ICoreWebView2PermissionRequestedEventArgs*>::
      make(IID_ICoreWebView2PermissionRequestedEventHandler,
           [weak](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) -> HRESULT {
             auto self = weak.lock();
             if (!self || !*self || !args || !(*self)->permission_handler_) return S_OK;
             COREWEBVIEW2_PERMISSION_KIND kind{};
             if (HRESULT r = args->get_PermissionKind(&kind); FAILED(r)) return r;
             LPWSTR address = nullptr;
             args->get_Uri(&address);
             const std::string origin = origin_of(take(address));
             if ((*self)->permission_handler_(permission_kind(kind), origin) ==
                 PermissionDecision::kAllow) {
               return args->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
             }
             return S_OK;  // the engine's own prompt
           });
  view->add_PermissionRequested(permission.get(), &token);
}

void WebView::watch_frame(ICoreWebView2Frame* frame) {
  auto frame2 =
      ComPtr<ICoreWebView2Frame>::share(frame).query<ICoreWebView2Frame2>(IID_ICoreWebView2Frame2);
  if (!frame2) return;
  std::weak_ptr<WebView*> weak = self_;
  auto message = ComCallback<ICoreWebView2FrameWebMessageReceivedEventHandler, ICoreWebView2Frame*,
                             ICoreWebView2WebMessageReceivedEventArgs*>::
      make(IID_ICoreWebView2FrameWebMessageReceivedEventHandler,
           [weak, frame2](ICoreWebView2Frame*, ICoreWebView2WebMessageReceivedEventArgs* args) {
             auto self = weak.lock();
             if (!self || !*self || !args) return S_OK;
             LPWSTR text = nullptr;
             LPWSTR source = nullptr;
             if (FAILED(args->TryGetWebMessageAsString(&text))) return S_OK;
             const std::wstring call = take(text);
             args->get_Source(&source);
             (*self)->receive_call(call, take(source), [frame2](std::wstring reply) {
               frame2->PostWebMessageAsJson(reply.c_str());
             });
             return S_OK;
           });
  EventRegistrationToken token{};
  frame2->add_WebMessageReceived(message.get(), &token);
}

void WebView::receive_call(std::wstring_view message, std::wstring_view source,
                           std::function<void(std::wstring)> reply) {
  const Json call = Json::parse(to_utf8(message), nullptr, false);
  const auto text = [&call](const char* name) -> const std::string* {
    const auto found = call.find(name);
    return found != call.end() && found->is_string() ? found->get_ptr<const std::string*>()
                                                     : nullptr;
  };
  if (!call.is_object() || !call.contains("id") || !text("key") || !text("cmd") || !text("args")) {
    return;  // not the bridge's own message: nobody to answer
  }
  const Json id = call.at("id");
  BridgeCall bridge_call{
      .key = *text("key"),
      .identifier = *text("cmd"),
      .args_text = *text("args"),
      .window_label = setup_.label,
      .webview_label = setup_.label,
      .origin = origin_of(source),
  };
  // The answer may come from any thread; it is posted from the main thread.
  auto respond = [id, reply = std::move(reply)](CommandResult result) {
    Json answer{{"id", id}, {"ok", result.has_value()}};
    if (result) {
      answer["value"] = std::move(*result);
    } else {
      answer["error"] = result.error();
    }
    const std::wstring text = to_wide(answer_text(answer));
    run_on_main_thread([reply, text] { reply(text); });
  };
  setup_.bridge->dispatch(std::move(bridge_call), std::move(respond));
}

void WebView::serve_local(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  LPWSTR address = nullptr;
  if (FAILED(args->get_Request(request.put())) || !request || FAILED(request->get_Uri(&address))) {
    return;
  }
  auto parsed = url::parse(to_utf8(take(address)));
  const std::string path = parsed ? parsed->pathname() : std::string("/");
  auto served = content::resolve_asset(*setup_.assets, path, setup_.security);

  int status = 200;
  std::wstring reason = L"OK";
  std::string headers;
  std::string body;
  if (served) {
    headers = "Content-Type: " + served->content_type;
    if (served->content_security_policy) {
      headers += "\r\nContent-Security-Policy: " + *served->content_security_policy;
    }
    for (const auto& header : served->headers)
      headers += "\r\n" + header.name + ": " + header.value;
    body.assign(served->bytes.begin(), served->bytes.end());
  } else {
    status = 404;
    reason = L"Not Found";
    headers = "Content-Type: text/plain; charset=utf-8";
    body = served.error();
  }
  auto stream = ComPtr<IStream>::adopt(SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()),
                                                         static_cast<UINT>(body.size())));
  ComPtr<ICoreWebView2WebResourceResponse> response;
  const std::wstring wide_headers = to_wide(headers);
  if (SUCCEEDED(environment_->CreateWebResourceResponse(stream.get(), status, reason.c_str(),
                                                        wide_headers.c_str(), response.put()))) {
    args->put_Response(response.get());
  }
}

}  // namespace velmo::shell::win32
