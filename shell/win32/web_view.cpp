#include "shell/win32/web_view.h"

#include <shlwapi.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "shell/bridge/answer_text.h"
#include "shell/policy/local_request.h"
#include "shell/policy/log_address.h"
#include "shell/win32/com_callback.h"
#include "shell/win32/engine_origin.h"
#include "shell/win32/environment_options.h"
#include "shell/win32/handles.h"
#include "shell/win32/hresult_text.h"
#include "shell/win32/main_thread.h"
#include "shell/win32/web_message.h"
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

ProcessFailure failure_of(COREWEBVIEW2_PROCESS_FAILED_KIND kind,
                          ICoreWebView2ProcessFailedEventArgs* args) {
  switch (kind) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
      return ProcessFailure::kBrowserExited;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED: {
      auto detailed = query<ICoreWebView2ProcessFailedEventArgs2>(
          args, IID_ICoreWebView2ProcessFailedEventArgs2);
      COREWEBVIEW2_PROCESS_FAILED_REASON reason{};
      if (detailed && SUCCEEDED(detailed->get_Reason(&reason)) &&
          reason == COREWEBVIEW2_PROCESS_FAILED_REASON_OUT_OF_MEMORY) {
        return ProcessFailure::kRendererOutOfMemory;
      }
      return ProcessFailure::kRendererCrashed;
    }
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
      return ProcessFailure::kUnresponsive;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED:
      return ProcessFailure::kFrameRendererExited;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED:
      return ProcessFailure::kGpuExited;
    default:
      // Utility processes, and kinds a later runtime adds: the engine restarts its helpers.
      return ProcessFailure::kHelperExited;
  }
}

// While a page hangs, how often the shell looks again, and how long a silence of the engine's
// repeated reports means that the page answers again.
constexpr std::chrono::seconds kHangTick{2};
constexpr std::chrono::seconds kHangSilence{10};

}  // namespace

WebView::WebView(WebViewSetup setup)
    : setup_(std::move(setup)),
      navigation_(std::make_shared<WindowNavigation>(setup_.scope)),
      bar_(std::make_unique<RecoveryBar>(
          setup_.parent, RecoveryBar::Actions{.wait = [this] { wait(); },
                                              .reload = [this] { user_reload(); },
                                              .layout_changed = [this] { place_page(); }})),
      origin_bar_(std::make_unique<OriginBar>(
          setup_.parent, setup_.product_name,
          OriginBar::Actions{.go_back = [this] { load_own_page(); },
                             .layout_changed = [this] { place_page(); }})),
      tab_order_(std::make_unique<BarTabOrder>(
          std::vector<HWND>{bar_->window(), origin_bar_->window()},
          [this](BarTabOrder::PageEntry entry) {
            using enum BarTabOrder::PageEntry;
            if (!controller_) return;
            controller_->MoveFocus(entry == kFirst  ? COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT
                                   : entry == kLast ? COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS
                                                    : COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
          })),
      self_(std::make_shared<WebView*>(this)) {}

WebView::~WebView() {
  *self_ = nullptr;
  if (auto count = refused_local_.flush(std::nullopt)) log::warning(*count);
  if (controller_) controller_->Close();
}

HRESULT WebView::start(const WebView2Loader& loader) {
  loader_ = loader;
  return create_environment();
}

HRESULT WebView::create_environment() {
  std::weak_ptr<WebView*> weak = self_;
  auto done = ComCallback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                          ICoreWebView2Environment*>::
      make(IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
           [weak](HRESULT result, ICoreWebView2Environment* environment) {
             auto self = weak.lock();
             return self && *self ? (*self)->on_environment(result, environment) : S_OK;
           });
  auto options = make_environment_options(setup_.browser_arguments);
  return loader_->create_environment(
      setup_.user_data_folder.empty() ? nullptr : setup_.user_data_folder.c_str(), options.get(),
      done.get());
}

HRESULT WebView::on_environment(HRESULT result, ICoreWebView2Environment* environment) {
  if (FAILED(result) || environment == nullptr) {
    // The loader's answer when it finds no runtime it can use.
    fail({.message = "the web view's environment could not be created (HRESULT " +
                     hresult_text(result) + ")",
          .runtime_missing = result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)});
    return S_OK;
  }
  environment_ = ComPtr<ICoreWebView2Environment>::retain(environment);
  watch_browser_exit(environment);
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
  if (const HRESULT created = environment->CreateCoreWebView2Controller(setup_.parent, done.get());
      FAILED(created)) {
    fail({.message = "the web view could not be created (HRESULT " + hresult_text(created) + ")"});
  }
  return S_OK;
}

HRESULT WebView::on_controller(HRESULT result, ICoreWebView2Controller* controller) {
  if (FAILED(result) || controller == nullptr) {
    fail({.message = "the web view could not be created (HRESULT " + hresult_text(result) + ")"});
    return S_OK;
  }
  controller_ = ComPtr<ICoreWebView2Controller>::retain(controller);
  if (FAILED(controller->get_CoreWebView2(view_.put())) || !view_) {
    fail({.message = "the web view's controller holds no web view"});
    return S_OK;
  }
  if (!serve_local_pages(view_.get())) {
    // The runtime the SDK requires has it: without it the local origin's requests could leave.
    fail({.message = "the web view cannot serve the local origin's requests"});
    return S_OK;
  }
  configure(view_.get());
  watch_accelerator_keys(controller);
  watch_focus_requests(controller);
  place_page();
  controller->put_IsVisible(TRUE);
  // Without this the page takes no keys until it is clicked.
  if (setup_.focus) controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  // The page loads once its scripts are in place (scripts_registered).
  register_scripts(view_.get());
  return S_OK;
}

// A document script is in place only once the engine's completion handler ran: a navigation
// started before that may create its document without the bridge.
void WebView::register_scripts(ICoreWebView2* view) {
  std::weak_ptr<WebView*> weak = self_;
  auto done = ComCallback<
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT,
      LPCWSTR>::make(IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                     [weak, view](HRESULT result, LPCWSTR) {
                       auto self = weak.lock();
                       // An engine made again since: its own registration counts.
                       if (self && *self && (*self)->view_.get() == view) {
                         (*self)->scripts_registered(result);
                       }
                       return S_OK;
                     });
  if (const HRESULT added =
          view->AddScriptToExecuteOnDocumentCreated(setup_.document_scripts.c_str(), done.get());
      FAILED(added)) {
    scripts_registered(added);
  }
}

void WebView::scripts_registered(HRESULT result) {
  if (FAILED(result)) {
    fail({.message = "the page's document scripts could not be registered (HRESULT " +
                     hresult_text(result) + ")"});
    return;
  }
  // The first address at start; the window's own page when the engine was made anew.
  load_own_page();
}

void WebView::load_own_page() {
  if (!view_) return;
  const std::string address =
      own_page_.empty() ? setup_.attributes.first_address.href() : own_page_;
  navigation_->expect_shell_load(address);
  if (const HRESULT navigated = view_->Navigate(to_wide(address).c_str()); FAILED(navigated)) {
    log::error("the page could not be loaded (HRESULT " + hresult_text(navigated) + ")");
  }
}

void WebView::place_page() {
  RECT client{};
  GetClientRect(setup_.parent, &client);
  RECT page = bounds_.value_or(client);
  page.top += bar_->place(page);
  page.top += origin_bar_->place(page);
  if (page.top > page.bottom) page.top = page.bottom;
  if (controller_) controller_->put_Bounds(page);
}

void WebView::fail(StartFailure failure) {
  log::error(failure.message);
  if (!setup_.failed) return;
  // Reported once the engine's handler has returned: the engine does not run handlers
  // re-entrantly, and the missing-runtime dialog runs a message loop of its own.
  auto report = [failed = setup_.failed, failure]() mutable { failed(std::move(failure)); };
  if (!post_to_main_thread(report)) report();
}

void WebView::resize(const RECT& client) {
  bounds_ = client;
  place_page();
}

void WebView::focus() {
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void WebView::window_moved() {
  if (controller_) controller_->NotifyParentWindowPositionChanged();
}

void WebView::configure(ICoreWebView2* view) {
  apply_settings(view);
  navigation_->attach(view);
  watch_documents(view);
  watch_permissions(view);
  watch_process_failures(view);
  if (setup_.downloads) setup_.downloads->watch(view);
}

void WebView::apply_settings(ICoreWebView2* view) {
  ComPtr<ICoreWebView2Settings> settings;
  if (FAILED(view->get_Settings(settings.put())) || !settings) return;
  settings->put_AreDevToolsEnabled(setup_.attributes.devtools ? TRUE : FALSE);
  settings->put_IsScriptEnabled(setup_.scripts_enabled ? TRUE : FALSE);
  settings->put_IsWebMessageEnabled(TRUE);
  settings->put_IsZoomControlEnabled(setup_.zoom_hotkeys_enabled ? TRUE : FALSE);
}

// The shell's own pages, from the asset table. The deprecated AddWebResourceRequestedFilter
// raises the event only for the main frame's and its same-origin frames' requests: those of
// frames nested in another origin's, and of workers, would go to the network, where
// velmo.localhost is this machine and whatever listens there would answer as the local page.
bool WebView::serve_local_pages(ICoreWebView2* view) {
  std::weak_ptr<WebView*> weak = self_;
  EventRegistrationToken token{};
  auto serve = ComCallback<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                           ICoreWebView2WebResourceRequestedEventArgs*>::
      make(IID_ICoreWebView2WebResourceRequestedEventHandler,
           [weak](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
             if (auto self = weak.lock(); self && *self && args) (*self)->serve_local(args);
             return S_OK;
           });
  if (FAILED(view->add_WebResourceRequested(serve.get(), &token))) return false;
  const std::wstring filter = to_wide(setup_.local_origin + "/*");
  auto view22 = query<ICoreWebView2_22>(view, IID_ICoreWebView2_22);
  return view22 && SUCCEEDED(view22->AddWebResourceRequestedFilterWithRequestSourceKinds(
                       filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                       COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL));
}

// New top documents, and the command calls of the top document and of its frames.
void WebView::watch_documents(ICoreWebView2* view) {
  std::weak_ptr<WebView*> weak = self_;
  EventRegistrationToken token{};
  // A new top document: answers to calls of the one before go nowhere.
  auto content = ComCallback<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*,
                             ICoreWebView2ContentLoadingEventArgs*>::
      make(IID_ICoreWebView2ContentLoadingEventHandler,
           [weak](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs* args) {
             BOOL error_page = FALSE;
             if (args) args->get_IsErrorPage(&error_page);
             if (auto self = weak.lock(); self && *self && sender) {
               (*self)->content_loading(sender, error_page != FALSE);
             }
             return S_OK;
           });
  view->add_ContentLoading(content.get(), &token);

  // Command calls of the top document; its address comes from the engine.
  auto top_message = ComCallback<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                 ICoreWebView2WebMessageReceivedEventArgs*>::
      make(IID_ICoreWebView2WebMessageReceivedEventHandler,
           [weak](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
             if (auto self = weak.lock(); self && *self && args) {
               // A message of the top document: its renderer answers.
               (*self)->process_failed(ProcessFailure::kResponsive);
               (*self)->receive_call(args, {.frame = 0, .document = (*self)->top_document_});
             }
             return S_OK;
           });
  view->add_WebMessageReceived(top_message.get(), &token);

  // Command calls of frames: each frame's messages with the frame's own document address.
  if (auto view4 = query<ICoreWebView2_4>(view, IID_ICoreWebView2_4)) {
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
}

void WebView::watch_permissions(ICoreWebView2* view) {
  std::weak_ptr<WebView*> weak = self_;
  EventRegistrationToken token{};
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
               // The engine keeps a host's decision in the profile unless told otherwise, and
               // later requests would then never reach the access table: each is asked anew.
               auto kept = query<ICoreWebView2PermissionRequestedEventArgs3>(
                   args, IID_ICoreWebView2PermissionRequestedEventArgs3);
               if (!kept || FAILED(kept->put_SavesInProfile(FALSE))) {
                 log::warning("a permission could not be kept out of the profile; not granted");
                 return S_OK;
               }
               return args->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
             }
             return S_OK;  // the engine's own prompt
           });
  view->add_PermissionRequested(permission.get(), &token);
}

void WebView::watch_process_failures(ICoreWebView2* view) {
  std::weak_ptr<WebView*> weak = self_;
  auto failed = ComCallback<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*,
                            ICoreWebView2ProcessFailedEventArgs*>::
      make(IID_ICoreWebView2ProcessFailedEventHandler,
           [weak](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
             COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
             if (!args || FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
             if (auto self = weak.lock(); self && *self) {
               (*self)->process_failed(failure_of(kind, args));
             }
             return S_OK;
           });
  EventRegistrationToken token{};
  view->add_ProcessFailed(failed.get(), &token);
}

void WebView::content_loading(ICoreWebView2* view, bool error_page) {
  // A new top document: answers to calls of the one before go nowhere, and its page state goes.
  new_top_document();
  LPWSTR raw_source = nullptr;
  view->get_Source(&raw_source);
  committed_page_ = to_utf8(take(raw_source));
  if (page_scope(setup_.scope, committed_page_) == PageScope::kInScope) {
    own_page_ = committed_page_;
    origin_bar_->hide();
  } else {
    // The engine shows an https page only with a certificate it accepts; else its error page.
    const ShownOrigin origin = shown_origin(committed_page_);
    origin_bar_->show(origin, origin.secure_scheme && !error_page);
  }
  // The renderer makes documents: it answers.
  process_failed(ProcessFailure::kResponsive);
}

void WebView::process_failed(ProcessFailure failure) {
  const auto now = ProcessRecovery::Clock::now();
  if (failure == ProcessFailure::kUnresponsive) last_hang_report_ = now;
  const Recovery recovery = recovery_.failed(failure, now);
  log_failure(failure, recovery, committed_page_);
  act(recovery);
}

void WebView::act(Recovery recovery) {
  switch (recovery) {
    case Recovery::kNothing:
      break;
    case Recovery::kReload:
      bar_->cancel_timer();
      bar_->hide();
      drop_answers();
      load_own_page();
      break;
    case Recovery::kRecreateEngine: {
      bar_->cancel_timer();
      bar_->hide();
      // The old browser process may still hold the profile folder: the new engine is made
      // once the environment's BrowserProcessExited says it let go (watch_browser_exit), or,
      // where the runtime has no such event, once the engine's handler has returned.
      if (browser_exit_watched_ && !browser_exited_) {
        awaiting_browser_exit_ = true;
        break;
      }
      std::weak_ptr<WebView*> weak = self_;
      post_to_main_thread([weak] {
        if (auto self = weak.lock(); self && *self) (*self)->recreate();
      });
      break;
    }
    case Recovery::kShowStopped:
      bar_->cancel_timer();
      drop_answers();
      bar_->show_stopped(page_scope(setup_.scope, committed_page_));
      break;
    case Recovery::kShowNotResponding:
      bar_->show_not_responding(page_scope(setup_.scope, committed_page_));
      watch_hang();
      break;
    case Recovery::kHideNotResponding:
      bar_->cancel_timer();
      if (bar_->not_responding_shown()) bar_->hide();
      break;
  }
}

void WebView::watch_hang() {
  bar_->after(kHangTick, [this] {
    if (!recovery_.unresponsive()) return;
    const auto now = ProcessRecovery::Clock::now();
    if (now - last_hang_report_ >= kHangSilence) {
      process_failed(ProcessFailure::kResponsive);
      return;
    }
    act(recovery_.check(now));
    watch_hang();
  });
}

void WebView::wait() {
  recovery_.wait(ProcessRecovery::Clock::now());
  log::info("the user waits for the page");
  watch_hang();
}

void WebView::user_reload() {
  log::info("the user reloads the page");
  act(recovery_.user_reload());
}

void WebView::drop_answers() {
  // The page went (a new document, or its renderer died): answers to its calls, and its
  // frames', go nowhere.
  ++top_document_;
  for (auto& [id, frame] : frames_) ++frame.document;
}

void WebView::watch_browser_exit(ICoreWebView2Environment* environment) {
  browser_exit_watched_ = false;
  browser_exited_ = false;
  auto environment5 = query<ICoreWebView2Environment5>(environment, IID_ICoreWebView2Environment5);
  if (!environment5) return;
  std::weak_ptr<WebView*> weak = self_;
  auto exited =
      ComCallback<ICoreWebView2BrowserProcessExitedEventHandler, ICoreWebView2Environment*,
                  ICoreWebView2BrowserProcessExitedEventArgs*>::
          make(IID_ICoreWebView2BrowserProcessExitedEventHandler,
               [weak](ICoreWebView2Environment* sender,
                      ICoreWebView2BrowserProcessExitedEventArgs*) {
                 auto self = weak.lock();
                 if (!self || !*self || sender != (*self)->environment_.get()) return S_OK;
                 (*self)->browser_exited_ = true;
                 if (!(*self)->awaiting_browser_exit_) return S_OK;
                 (*self)->awaiting_browser_exit_ = false;
                 // Out of the engine's handler: the old engine is let go from outside it.
                 std::weak_ptr<WebView*> later = weak;
                 post_to_main_thread([later] {
                   if (auto again = later.lock(); again && *again) (*again)->recreate();
                 });
                 return S_OK;
               });
  EventRegistrationToken token{};
  browser_exit_watched_ = SUCCEEDED(environment5->add_BrowserProcessExited(exited.get(), &token));
}

void WebView::recreate() {
  // Everything of the old engine goes; the old document's calls are not answered.
  frames_.clear();
  top_origin_ = {};
  new_top_document();
  if (controller_) controller_->Close();
  controller_.reset();
  view_.reset();
  environment_.reset();
  if (const HRESULT started = create_environment(); FAILED(started)) {
    fail({.message = "the web view's environment could not be created again (HRESULT " +
                     hresult_text(started) + ")",
          .runtime_missing = started == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)});
  }
}

void WebView::watch_frame(ICoreWebView2Frame* frame) {
  auto frame2 = query<ICoreWebView2Frame2>(frame, IID_ICoreWebView2Frame2);
  if (!frame2) return;
  const std::uint64_t id = next_frame_++;
  WatchedFrame watched{.frame = frame2, .origin = {}};
  // The handlers name the frame by its number: the frame holds them, and they must not hold
  // it in turn.
  std::weak_ptr<WebView*> weak = self_;
  auto message = ComCallback<ICoreWebView2FrameWebMessageReceivedEventHandler, ICoreWebView2Frame*,
                             ICoreWebView2WebMessageReceivedEventArgs*>::
      make(IID_ICoreWebView2FrameWebMessageReceivedEventHandler,
           [weak, id](ICoreWebView2Frame*, ICoreWebView2WebMessageReceivedEventArgs* args) {
             auto self = weak.lock();
             if (!self || !*self || !args) return S_OK;
             const auto found = (*self)->frames_.find(id);
             if (found == (*self)->frames_.end()) return S_OK;
             (*self)->receive_call(args, {.frame = id, .document = found->second.document});
             return S_OK;
           });
  frame2->add_WebMessageReceived(message.get(), &watched.message);
  auto content = ComCallback<ICoreWebView2FrameContentLoadingEventHandler, ICoreWebView2Frame*,
                             ICoreWebView2ContentLoadingEventArgs*>::
      make(IID_ICoreWebView2FrameContentLoadingEventHandler,
           [weak, id](ICoreWebView2Frame*, ICoreWebView2ContentLoadingEventArgs*) {
             auto self = weak.lock();
             if (!self || !*self) return S_OK;
             if (auto found = (*self)->frames_.find(id); found != (*self)->frames_.end()) {
               ++found->second.document;
             }
             return S_OK;
           });
  frame2->add_ContentLoading(content.get(), &watched.content);
  auto destroyed =
      ComCallback<ICoreWebView2FrameDestroyedEventHandler, ICoreWebView2Frame*, IUnknown*>::make(
          IID_ICoreWebView2FrameDestroyedEventHandler, [weak, id](ICoreWebView2Frame*, IUnknown*) {
            auto self = weak.lock();
            if (!self || !*self) return S_OK;
            auto found = (*self)->frames_.find(id);
            if (found == (*self)->frames_.end()) return S_OK;
            WatchedFrame& gone = found->second;
            ++gone.document;  // answers to its calls go nowhere from now on
            gone.frame->remove_WebMessageReceived(gone.message);
            gone.frame->remove_ContentLoading(gone.content);
            // This handler is running: it is removed, and the frame let go, after it returned.
            post_to_main_thread([weak, id] {
              if (auto self = weak.lock(); self && *self) (*self)->forget_frame(id);
            });
            return S_OK;
          });
  frame2->add_Destroyed(destroyed.get(), &watched.destroyed);
  frames_.emplace(id, std::move(watched));
}

void WebView::forget_frame(std::uint64_t id) {
  const auto found = frames_.find(id);
  if (found == frames_.end()) return;
  found->second.frame->remove_Destroyed(found->second.destroyed);
  frames_.erase(found);
}

void WebView::new_top_document() {
  // The frames go with the old top document even before the engine reports them destroyed
  // (it may do so after the new document's ContentLoading): no answer reaches them either.
  drop_answers();
  if (setup_.document_changed) setup_.document_changed();
}

void WebView::receive_call(ICoreWebView2WebMessageReceivedEventArgs* args, ReplyTarget target) {
  LPWSTR raw_message = nullptr;
  LPWSTR raw_source = nullptr;
  if (FAILED(args->TryGetWebMessageAsString(&raw_message))) return;
  const std::wstring message = take(raw_message);
  args->get_Source(&raw_source);
  const std::wstring source = take(raw_source);

  auto call = read_web_message(message);
  if (!call) {
    if (!call.error().id) return;  // not the bridge's own message: nobody to answer
    log::warning(call.error().text + " (" + std::to_string(message.size()) + " characters from " +
                 address_for_log(to_utf8(source)) + ")");
    const Json refusal{{"id", *call.error().id}, {"ok", false}, {"error", call.error().text}};
    answer(target, to_wide(answer_text(refusal)));
    return;
  }
  auto bridge_call = std::make_shared<BridgeCall>(BridgeCall{
      .key = std::move(call->key),
      .identifier = std::move(call->identifier),
      .args_text = std::move(call->args),
      .window_label = setup_.label,
      .webview_label = setup_.label,
      .origin = {},
  });
  std::weak_ptr<WebView*> weak = self_;
  with_engine_origin(target, source,
                     [weak, target, id = std::move(call->id), bridge_call](std::string origin) {
                       auto self = weak.lock();
                       if (!self || !*self) return;
                       bridge_call->origin = std::move(origin);
                       (*self)->dispatch(target, id, std::move(*bridge_call));
                     });
}

WebView::OriginCheck* WebView::origin_check(ReplyTarget target) {
  if (target.frame == 0) return &top_origin_;
  const auto found = frames_.find(target.frame);
  return found == frames_.end() ? nullptr : &found->second.origin;
}

void WebView::with_engine_origin(ReplyTarget target, const std::wstring& source,
                                 std::function<void(std::string)> then) {
  OriginCheck* check = origin_check(target);
  if (check == nullptr || !view_ || origin_of(source) == "null") {
    then("null");
    return;
  }
  // The document's origin was confirmed already, and no check of it is under way (answers
  // keep the calls' order).
  if (check->known && check->pending == 0 && check->document == target.document &&
      check->source == source) {
    then(check->origin);
    return;
  }
  std::optional<std::string> frame_name;
  if (target.frame != 0) {
    LPWSTR raw_name = nullptr;
    if (FAILED(frames_.at(target.frame).frame->get_Name(&raw_name))) {
      then("null");
      return;
    }
    frame_name = to_utf8(take(raw_name));
  }
  std::weak_ptr<WebView*> weak = self_;
  auto done =
      ComCallback<ICoreWebView2CallDevToolsProtocolMethodCompletedHandler, HRESULT, LPCWSTR>::make(
          IID_ICoreWebView2CallDevToolsProtocolMethodCompletedHandler,
          [weak, target, source, frame_name, then](HRESULT result, LPCWSTR tree) {
            std::string origin = "null";
            if (SUCCEEDED(result) && tree != nullptr) {
              origin = engine_origin(Json::parse(to_utf8(tree), nullptr, false), frame_name,
                                     to_utf8(source));
            }
            if (auto self = weak.lock(); self && *self) {
              if (OriginCheck* check = (*self)->origin_check(target)) {
                if (check->pending > 0) --check->pending;
                check->document = target.document;
                check->source = source;
                check->origin = origin;
                check->known = true;
              }
            }
            if (origin == "null" && origin_of(source) != "null") {
              log::debug("the engine does not confirm the calling document's origin (" +
                         address_for_log(to_utf8(source)) + "): it counts as opaque");
            }
            then(std::move(origin));
            return S_OK;
          });
  ++check->pending;
  if (FAILED(view_->CallDevToolsProtocolMethod(L"Page.getFrameTree", L"{}", done.get()))) {
    --check->pending;
    then("null");
  }
}

void WebView::dispatch(ReplyTarget target, const Json& id, BridgeCall call) {
  // The answer may come from any thread; it is posted from the main thread, to the document
  // that asked if it is still there.
  std::weak_ptr<WebView*> weak = self_;
  auto respond = [weak, target, id](CommandResult result) {
    Json answer{{"id", id}, {"ok", result.has_value()}};
    if (result) {
      answer["value"] = std::move(*result);
    } else {
      answer["error"] = result.error();
    }
    run_on_main_thread([weak, target, text = to_wide(answer_text(answer))] {
      if (auto self = weak.lock(); self && *self) (*self)->answer(target, text);
    });
  };
  setup_.bridge->dispatch(std::move(call), std::move(respond));
}

void WebView::answer(ReplyTarget target, const std::wstring& text) {
  if (target.frame == 0) {
    if (view_ && target.document == top_document_) {
      view_->PostWebMessageAsJson(text.c_str());
      return;
    }
  } else if (const auto found = frames_.find(target.frame);
             found != frames_.end() && found->second.document == target.document) {
    found->second.frame->PostWebMessageAsJson(text.c_str());
    return;
  }
  log::debug("an answer for a document that is gone was dropped");
}

namespace {

std::optional<std::string> request_header(ICoreWebView2HttpRequestHeaders* headers,
                                          const wchar_t* name) {
  BOOL present = FALSE;
  if (!headers || FAILED(headers->Contains(name, &present)) || !present) return std::nullopt;
  LPWSTR value = nullptr;
  if (FAILED(headers->GetHeader(name, &value))) return std::nullopt;
  return to_utf8(take(value));
}

// The local origin's error answers carry the same headers as its pages (no other origin may
// use them).
std::string error_headers() {
  std::string lines = "Content-Type: text/plain; charset=utf-8";
  for (const auto& header : content::local_answer_headers()) {
    lines += "\r\n" + header.name + ": " + header.value;
  }
  return lines;
}

}  // namespace

// Every request raised here gets an answer: one left without a response would go to the
// network, to whatever listens on this machine.
void WebView::serve_local(ICoreWebView2WebResourceRequestedEventArgs* args) {
  const std::string refused_text = "refused";
  ComPtr<ICoreWebView2WebResourceRequest> request;
  LPWSTR address = nullptr;
  if (FAILED(args->get_Request(request.put())) || !request || FAILED(request->get_Uri(&address))) {
    respond(args, 403, L"Forbidden", error_headers(), refused_text);
    return;
  }
  const std::string requested = to_utf8(take(address));
  auto parsed = url::parse(requested);
  // The filter's wildcard is loose; only the exact local origin is the shell's to serve.
  if (!parsed || parsed->origin() != setup_.local_origin) {
    log_refused_local("a request the local origin's filter caught was refused (" +
                      address_for_log(requested) + ")");
    respond(args, 403, L"Forbidden", error_headers(), refused_text);
    return;
  }
  ComPtr<ICoreWebView2HttpRequestHeaders> headers;
  request->get_Headers(headers.put());
  const auto fetch_site = request_header(headers.get(), L"Sec-Fetch-Site");
  const auto origin = request_header(headers.get(), L"Origin");
  const auto referrer = request_header(headers.get(), L"Referer");
  const auto view = [](const std::optional<std::string>& value) {
    return value ? std::optional<std::string_view>(*value) : std::nullopt;
  };
  if (const auto why = foreign_initiator(
          setup_.local_origin,
          {.fetch_site = view(fetch_site), .origin = view(origin), .referrer = view(referrer)})) {
    log_refused_local("a request for the local origin was refused: " + std::string(*why));
    respond(args, 403, L"Forbidden", error_headers(), refused_text);
    return;
  }
  const std::string path = parsed->pathname();
  auto served = content::resolve_asset(*setup_.assets, path, setup_.security);
  if (!served) {
    respond(args, 404, L"Not Found", error_headers(), served.error());
    return;
  }
  std::string lines = "Content-Type: " + served->content_type;
  if (served->content_security_policy) {
    lines += "\r\nContent-Security-Policy: " + *served->content_security_policy;
  }
  for (const auto& header : served->headers) lines += "\r\n" + header.name + ": " + header.value;
  respond(args, 200, L"OK", std::move(lines),
          std::string(served->bytes.begin(), served->bytes.end()));
}

void WebView::log_refused_local(std::string line) {
  for (const auto& out : refused_local_.note(std::move(line), LogThrottle::Clock::now())) {
    log::warning(out);
  }
}

void WebView::respond(ICoreWebView2WebResourceRequestedEventArgs* args, int status,
                      const std::wstring& reason, std::string headers, const std::string& body) {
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
