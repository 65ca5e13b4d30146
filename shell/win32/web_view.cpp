#include "shell/win32/web_view.h"

#include "shell/win32/environment_options.h"
#include "shell/win32/hresult_text.h"
#include "shell/win32/main_thread.h"
#include "shell/win32/permission_request.h"
#include "shell/win32/wide_text.h"
#include "shell/win32/window_layout.h"
#include "support/log/log.h"

namespace velmo::shell::win32 {
namespace {

// How the engine is asked to take the focus into the page: onto its first element, its last,
// or the one it had.
COREWEBVIEW2_MOVE_FOCUS_REASON page_focus_reason(BarTabOrder::PageEntry entry) {
  switch (entry) {
    case BarTabOrder::PageEntry::kFirst:
      return COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT;
    case BarTabOrder::PageEntry::kLast:
      return COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS;
    case BarTabOrder::PageEntry::kAsBefore:
      break;
  }
  return COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC;
}

}  // namespace

WebView::WebView(WebViewSetup setup)
    : setup_(std::move(setup)),
      navigation_(std::make_unique<WindowNavigation>(setup_.scope)),
      recovery_(setup_.parent, setup_.scope,
                PageRecovery::Page{.committed = [this] { return committed_page_; },
                                   .load_own_page = [this] { load_own_page(); },
                                   .drop_answers = [this] { calls_.drop_answers(); },
                                   .recreate = [this] { recreate(); },
                                   .layout_changed = [this] { place_page(); }}),
      origin_bar_(std::make_unique<OriginBar>(
          setup_.parent, setup_.product_name,
          OriginBar::Actions{.go_back = [this] { load_own_page(); },
                             .layout_changed = [this] { place_page(); }})),
      local_scheme_(setup_.local_origin, *setup_.assets, setup_.security),
      calls_(CallReceiver::Setup{
          .label = setup_.label,
          .bridge = setup_.bridge,
          // A message of the top document: its renderer answers.
          .top_document_heard = [this] { recovery_.report(ProcessFailure::kResponsive); }}) {
  // Made once the lease is: the bars' windows may call it while the view goes.
  tab_order_ = std::make_unique<BarTabOrder>(
      std::vector<HWND>{recovery_.bar().window(), origin_bar_->window()},
      [owner = lease_.weak()](BarTabOrder::PageEntry entry) {
        WebView* self = owner.get();
        if (!self || !self->controller_) return;
        self->controller_->MoveFocus(page_focus_reason(entry));
      });
}

WebView::~WebView() {
  lease_.revoke();
  calls_.detach();
  close_engine();
}

// The loader is kept because recreate calls create_environment again without a caller to supply
// one. A returned failure is the caller's to report; failures after this call arrive through
// setup_.failed instead.
HRESULT WebView::start(const WebView2Loader& loader) {
  loader_ = loader;
  return create_environment();
}

HRESULT WebView::create_environment() {
  auto done = ComCallback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                          ICoreWebView2Environment*>::
      make(IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
           [owner = lease_.weak()](HRESULT result, ICoreWebView2Environment* environment) {
             WebView* self = owner.get();
             return self ? self->on_environment(result, environment) : S_OK;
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
  recovery_.watch_browser_exit(environment, engine_events_);
  auto done = ComCallback<
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
      ICoreWebView2Controller*>::make(IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                      [owner = lease_.weak()](HRESULT result,
                                                              ICoreWebView2Controller* controller) {
                                        WebView* self = owner.get();
                                        return self ? self->on_controller(result, controller)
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
  if (!local_scheme_.serve(view_.get(), environment_.get(), engine_events_)) {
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
  auto done = ComCallback<
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT,
      LPCWSTR>::make(IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                     [owner = lease_.weak(), view](HRESULT result, LPCWSTR) {
                       WebView* self = owner.get();
                       // An engine made again since: its own registration counts.
                       if (self && self->view_.get() == view) self->scripts_registered(result);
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
  const RECT page = lay_out_window(bounds_.value_or(client), recovery_.bar(), *origin_bar_);
  if (controller_) controller_->put_Bounds(page);
}

// Takes the failures of start-up and of recreation alike. Without a failed callback the log line
// is the only trace.
void WebView::fail(StartFailure failure) {
  log::error(failure.message);
  if (!setup_.failed) return;
  // Reported once the engine's handler has returned: the engine does not run handlers
  // re-entrantly, and the missing-runtime dialog runs a message loop of its own.
  auto report = [failed = setup_.failed, failure]() mutable { failed(std::move(failure)); };
  // The closure holds copies and no pointer to this object, so it may run after the web view is
  // gone. It is passed without a move, so it is still whole for the direct call when posting is
  // refused.
  if (!post_to_main_thread(report)) report();
}

void WebView::resize(const RECT& client) {
  bounds_ = client;
  place_page();
}

// Does nothing before the controller exists; the focus at start-up is given by on_controller
// according to setup_.focus.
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
  calls_.attach(view, engine_events_);
  watch_permissions(view);
  recovery_.watch(view, engine_events_);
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

// New top documents: answers to calls of the one before go nowhere.
void WebView::watch_documents(ICoreWebView2* view) {
  engine_events_.keep(on_event(
      view, &ICoreWebView2::add_ContentLoading, &ICoreWebView2::remove_ContentLoading,
      IID_ICoreWebView2ContentLoadingEventHandler,
      [owner = lease_.weak()](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs* args) {
        BOOL error_page = FALSE;
        if (args) args->get_IsErrorPage(&error_page);
        if (WebView* self = owner.get(); self && sender) {
          self->content_loading(sender, error_page != FALSE);
        }
        return S_OK;
      }));
}

void WebView::watch_permissions(ICoreWebView2* view) {
  engine_events_.keep(on_event(
      view, &ICoreWebView2::add_PermissionRequested, &ICoreWebView2::remove_PermissionRequested,
      IID_ICoreWebView2PermissionRequestedEventHandler,
      [owner = lease_.weak()](ICoreWebView2*,
                              ICoreWebView2PermissionRequestedEventArgs* args) -> HRESULT {
        WebView* self = owner.get();
        return self ? decide_permission_request(args, self->permission_handler_) : S_OK;
      }));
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
  recovery_.report(ProcessFailure::kResponsive);
}

void WebView::new_top_document() {
  calls_.new_top_document();
  if (setup_.document_changed) setup_.document_changed();
}

void WebView::close_engine() {
  engine_events_.clear();
  if (controller_) controller_->Close();
  controller_.reset();
  view_.reset();
  environment_.reset();
}

void WebView::recreate() {
  // Everything of the old engine goes; the old document's calls are not answered.
  calls_.detach();
  new_top_document();
  close_engine();
  if (const HRESULT started = create_environment(); FAILED(started)) {
    fail({.message = "the web view's environment could not be created again (HRESULT " +
                     hresult_text(started) + ")",
          .runtime_missing = started == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)});
  }
}

}  // namespace velmo::shell::win32
