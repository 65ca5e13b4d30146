// The web view the shell drives: its controller (host window, bounds, focus), its settings,
// its frames, and the events of a page's life, played from the scenario.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/windows/standin/event_args.h"
#include "tests/windows/standin/event_list.h"
#include "tests/windows/standin/web_resource.h"

namespace velmo::standin {

class Settings final : public ComObject<Unimplemented<ICoreWebView2Settings>> {
 public:
#define STANDIN_SETTING(Name, initial)                                             \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL* value) override {                     \
    STANDIN_ENTER("ICoreWebView2Settings::get_" #Name);                            \
    if (value == nullptr) return E_POINTER;                                        \
    *value = Name##_;                                                              \
    return S_OK;                                                                   \
  }                                                                                \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override {                      \
    STANDIN_ENTER("ICoreWebView2Settings::put_" #Name);                            \
    Name##_ = value;                                                               \
    Engine::get().record("setting", {{"name", #Name}, {"value", value != FALSE}}); \
    return S_OK;                                                                   \
  }                                                                                \
  BOOL Name##_ = initial;
  // The engine's documented defaults: everything on.
  STANDIN_SETTING(IsScriptEnabled, TRUE)
  STANDIN_SETTING(IsWebMessageEnabled, TRUE)
  STANDIN_SETTING(AreDefaultScriptDialogsEnabled, TRUE)
  STANDIN_SETTING(IsStatusBarEnabled, TRUE)
  STANDIN_SETTING(AreDevToolsEnabled, TRUE)
  STANDIN_SETTING(AreDefaultContextMenusEnabled, TRUE)
  STANDIN_SETTING(AreHostObjectsAllowed, TRUE)
  STANDIN_SETTING(IsZoomControlEnabled, TRUE)
  STANDIN_SETTING(IsBuiltInErrorPageEnabled, TRUE)
#undef STANDIN_SETTING

 private:
  void* find(REFIID iid) override {
    return IsEqualIID(iid, IID_ICoreWebView2Settings) ? static_cast<ICoreWebView2Settings*>(this)
                                                      : nullptr;
  }
};

class View;

// A document as the engine knows it: its address and its security origin.
struct Shown {
  std::wstring address;
  std::wstring origin;
};

// Which window of the engine's thread has the keyboard focus: "none", "host" for a top-level
// window (where the engine's own window, not modelled, would have it: the page), else the
// child control's class and text.
Json focused_window();

// The browser process failed: it and its children end some turns of the loop later, and the
// environments' BrowserProcessExited tells of it; the profile is in use until then.
void browser_process_failed();

// Where a request comes from, beyond its address and context.
struct RequestOrigin {
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kind =
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT;
  bool cross_origin_nested = false;  // a frame inside a frame of another origin
  Json headers = Json::object();     // the request's headers
};

class Frame final : public ComObject<Unimplemented<ICoreWebView2Frame2>> {
 public:
  Frame(std::wstring name, std::wstring source)
      : source_(std::move(source)), name_(std::move(name)) {}
  // The shell let go of the frame: written as frame_released.
  ~Frame() override;
  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE add_Destroyed(ICoreWebView2FrameDestroyedEventHandler* handler,
                                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_Destroyed(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE IsDestroyed(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE
  add_NavigationStarting(ICoreWebView2FrameNavigationStartingEventHandler* handler,
                         EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_ContentLoading(ICoreWebView2FrameContentLoadingEventHandler* handler,
                     EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE
  add_WebMessageReceived(ICoreWebView2FrameWebMessageReceivedEventHandler* handler,
                         EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override;

  const std::wstring& name() const { return name_; }
  std::wstring source_;
  std::optional<Shown> shown_;  // as its last message showed it
  bool destroyed_ = false;
  EventList<ICoreWebView2FrameDestroyedEventHandler> destroyed_handlers_;
  EventList<ICoreWebView2FrameNavigationStartingEventHandler> navigation_starting_;
  EventList<ICoreWebView2FrameWebMessageReceivedEventHandler> message_received_;
  EventList<ICoreWebView2FrameContentLoadingEventHandler> content_loading_;

 private:
  void* find(REFIID iid) override;
  // Equals the frame's key in the View's map. It has no setter, so the two cannot drift apart.
  std::wstring name_;
};

class View final : public ComObject<Unimplemented<ICoreWebView2_22>> {
 public:
  View();
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** value) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done) override;
  HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE
  RemoveWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  // Written to the transcript: devtools_opened (with whether the setting allows them), and
  // devtools_protocol with the method and its parameters, answered "{}".
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override;
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
      LPCWSTR method, LPCWSTR parameters,
      ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* done) override;

#define STANDIN_EVENT(Name, Handler, list)                                                         \
  HRESULT STDMETHODCALLTYPE add_##Name(Handler* handler, EventRegistrationToken* token) override { \
    STANDIN_ENTER("ICoreWebView2::add_" #Name);                                                    \
    return list.add(handler, token);                                                               \
  }                                                                                                \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventRegistrationToken token) override {                 \
    STANDIN_ENTER("ICoreWebView2::remove_" #Name);                                                 \
    return list.remove(token);                                                                     \
  }
  STANDIN_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler,
                navigation_starting_)
  STANDIN_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler, content_loading_)
  STANDIN_EVENT(SourceChanged, ICoreWebView2SourceChangedEventHandler, source_changed_)
  STANDIN_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler,
                navigation_completed_)
  STANDIN_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler,
                frame_navigation_starting_)
  STANDIN_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, message_received_)
  STANDIN_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler,
                permission_requested_)
  STANDIN_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, process_failed_)
  STANDIN_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler,
                new_window_requested_)
  STANDIN_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler,
                web_resource_requested_)
  STANDIN_EVENT(FrameCreated, ICoreWebView2FrameCreatedEventHandler, frame_created_)
  STANDIN_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler, download_starting_)
#undef STANDIN_EVENT

  // What the scenario plays, each delivered from the message loop.
  // `scripts`: how many document scripts were in place when the navigation was asked for
  // (all of them when the page itself navigates).
  void play_navigation(std::wstring uri, bool user, std::vector<std::wstring> redirects,
                       std::optional<std::size_t> scripts = std::nullopt);
  void play_frame(const std::wstring& name, std::wstring uri, bool user);
  void play_frame_destroyed(const std::wstring& name);
  // `engine_origin`: the sending document's security origin when it is not its address's.
  void play_message(const std::wstring& frame, std::wstring source, std::wstring json,
                    std::optional<std::wstring> engine_origin = std::nullopt);
  // What Page.getFrameTree answers now.
  Json frame_tree() const;
  // A new top document at the same address, its ContentLoading raised at once.
  void replace_document();
  void play_permission(std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind, bool user);
  void play_new_window(std::wstring uri, bool user);
  void play_request(std::wstring uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                    std::function<void()> then = {}, RequestOrigin origin = {});
  void play_process_failure(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
  // A download the response `name` suggests; it ends as `outcome` (NONE: completed).
  void play_download(std::wstring uri, const std::wstring& name,
                     COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON outcome);

  // A key pressed in the page, offered to the host first (the controller's
  // AcceleratorKeyPressed); written as accelerator_key with whether the host listened and
  // whether it took the key.
  // `repeats`: key-down events of the key held down after its first press.
  void play_key(UINT key, int repeats);
  // The user tabs past the page's last focusable element (NEXT) or before its first
  // (PREVIOUS): the controller's MoveFocusRequested, written as move_focus_requested with
  // whether the host listened, whether it handled the event, and where the focus is then.
  void play_tab_out(COREWEBVIEW2_MOVE_FOCUS_REASON reason);
  // The controller's: its handlers live with the view the scenario plays.
  EventList<ICoreWebView2AcceleratorKeyPressedEventHandler> accelerator_keys_;
  EventList<ICoreWebView2MoveFocusRequestedEventHandler> move_focus_requests_;
  ICoreWebView2Controller* controller_ = nullptr;  // the sender of its events; not owned

  // The invocation key the shell's page script carries, as the page would read it.
  std::string page_key() const;
  // Returns a copy, so the caller's value does not change when a later commit replaces the
  // address.
  std::wstring source() const { return source_; }
  // Only sets the flag, with no event and no record; Controller::Close writes the record before
  // calling it. There is no way to open the view again.
  void close() { closed_ = true; }
  bool closed() const { return closed_; }

 private:
  void* find(REFIID iid) override;
  void commit(std::wstring uri, UINT64 id, std::size_t scripts);
  // Each frame's Destroyed, written as frame_destroyed with what took it (`with`).
  static void destroy_frames(const std::map<std::wstring, ComPtr<Frame>>& gone, const char* with);
  // The scenario's "frames_destroyed": when a new top document's old frames are destroyed, as
  // it commits (at_commit, the default) or after its ContentLoading (after_content_loading).
  static bool frames_destroyed_after_content_loading();
  Frame* frame(const std::wstring& name);

  ComPtr<Settings> settings_;
  std::wstring source_ = L"about:blank";
  std::optional<Shown> top_shown_;     // as the top document's last message showed it
  std::vector<std::wstring> scripts_;  // in place: their registration completed
  std::size_t pending_scripts_ = 0;
  struct Filter {
    std::wstring uri;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds;
    // The deprecated AddWebResourceRequestedFilter: documents' requests only, and of those
    // only the main frame's and its same-origin frames'.
    bool main_frame_only;
  };
  std::vector<Filter> filters_;
  std::map<std::wstring, ComPtr<Frame>> frames_;
  // Decisions the host let the engine keep (SavesInProfile TRUE): by origin and kind. The
  // engine keeps them in the profile on disk; the stand-in for the engine's life.
  std::map<std::pair<std::wstring, COREWEBVIEW2_PERMISSION_KIND>, COREWEBVIEW2_PERMISSION_STATE>
      saved_permissions_;
  UINT64 next_navigation_ = 1;
  bool closed_ = false;
  EventList<ICoreWebView2NavigationStartingEventHandler> navigation_starting_;
  EventList<ICoreWebView2ContentLoadingEventHandler> content_loading_;
  EventList<ICoreWebView2SourceChangedEventHandler> source_changed_;
  EventList<ICoreWebView2NavigationCompletedEventHandler> navigation_completed_;
  EventList<ICoreWebView2NavigationStartingEventHandler> frame_navigation_starting_;
  EventList<ICoreWebView2WebMessageReceivedEventHandler> message_received_;
  EventList<ICoreWebView2PermissionRequestedEventHandler> permission_requested_;
  EventList<ICoreWebView2ProcessFailedEventHandler> process_failed_;
  EventList<ICoreWebView2NewWindowRequestedEventHandler> new_window_requested_;
  EventList<ICoreWebView2WebResourceRequestedEventHandler> web_resource_requested_;
  EventList<ICoreWebView2FrameCreatedEventHandler> frame_created_;
  EventList<ICoreWebView2DownloadStartingEventHandler> download_starting_;
};

class Controller final : public ComObject<Unimplemented<ICoreWebView2Controller>> {
 public:
  Controller(HWND parent, ComPtr<View> view) : parent_(parent), view_(std::move(view)) {
    view_->controller_ = this;
  }
  ~Controller() override { view_->controller_ = nullptr; }
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* value) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT value) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* value) override;
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND value) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** value) override;
  HRESULT STDMETHODCALLTYPE
  add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                            EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(
      ICoreWebView2MoveFocusRequestedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) override;

 private:
  void* find(REFIID iid) override;
  // Only stored and handed back; the controller makes no window calls on it and does not destroy
  // it.
  HWND parent_;
  // A counted reference, so the view outlives the shell's own pointer to it for as long as the
  // controller exists.
  ComPtr<View> view_;
  BOOL visible_ = TRUE;
  // Zeroed at the start, so get_Bounds before the first put_Bounds gives an empty rectangle.
  RECT bounds_{};
};

}  // namespace velmo::standin
