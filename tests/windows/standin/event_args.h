// The event arguments the shell reads, each holding what the engine reports and what the
// handlers answered, and the deferral some of them hand out.
#pragma once

#include <functional>
#include <string>

#include "tests/windows/standin/com_object.h"
#include "tests/windows/standin/unimplemented.h"

namespace velmo::standin {

// Completes once: the engine goes on with the event's outcome from the message loop.
class Deferral final : public ComObject<Unimplemented<ICoreWebView2Deferral>> {
 public:
  // The callback comes in at construction and the object holds nothing else, so what completion
  // does is decided wholly by whoever creates the deferral.
  explicit Deferral(std::function<void()> done) : done_(std::move(done)) {}
  HRESULT STDMETHODCALLTYPE Complete() override;

 private:
  // The cast to the interface comes before the conversion to void*, since a void* keeps no type by
  // which the pointer could be adjusted afterwards. Null means that the interface is not
  // supported.
  void* find(REFIID iid) override {
    return IsEqualIID(iid, IID_ICoreWebView2Deferral) ? static_cast<ICoreWebView2Deferral*>(this)
                                                      : nullptr;
  }
  // Whatever the callback captures is kept alive along with it. A capture that owned this deferral
  // would form a cycle of references.
  std::function<void()> done_;
};

// What an event with a deferral does once its handlers returned: go on now, or when the
// deferral completes.
class Deferrable {
 public:
  // `next` carries the rest of the event's work. It has to read the handlers' answers when it
  // runs, not before, because a handler that took a deferral may still change them until it
  // completes.
  void then(std::function<void()> next);
  // Both GetDeferral methods below pass straight through to this one, so the rules for deferrals
  // are kept in one place.
  HRESULT hand_out(ICoreWebView2Deferral** out);

 private:
  // Two flags are needed as well as the function. A handler may take a deferral and complete it
  // before it returns, which is before then() has supplied the next step, so completion must be
  // remembered by itself.
  bool taken_ = false;
  bool completed_ = false;
  std::function<void()> next_;
};

// The constructor fixes what the engine reports; cancel_ is the one field that carries an answer
// back from the handlers.
class NavigationStartingArgs final
    : public ComObject<Unimplemented<ICoreWebView2NavigationStartingEventArgs>> {
 public:
  NavigationStartingArgs(std::wstring uri, bool user, bool redirect, UINT64 id)
      : uri_(std::move(uri)), user_(user), redirect_(redirect), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;
  // A plain C++ reader for the engine's side, outside the COM interface. It is meaningful once the
  // handlers have returned, as a later handler can overwrite the answer of an earlier one.
  bool cancelled() const { return cancel_; }

 private:
  void* find(REFIID iid) override;
  std::wstring uri_;
  bool user_, redirect_;
  // The same number goes into the starting, content loading and completed arguments of one
  // navigation, which lets the host match the events to each other.
  UINT64 id_;
  // A navigation that no handler answers is not cancelled.
  bool cancel_ = false;
};

// An id is the whole state here: the constructor offers no way to mark the load as an error page.
class ContentLoadingArgs final
    : public ComObject<Unimplemented<ICoreWebView2ContentLoadingEventArgs>> {
 public:
  explicit ContentLoadingArgs(UINT64 id) : id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;

 private:
  void* find(REFIID iid) override;
  UINT64 id_;
};

class SourceChangedArgs final
    : public ComObject<Unimplemented<ICoreWebView2SourceChangedEventArgs>> {
 public:
  HRESULT STDMETHODCALLTYPE get_IsNewDocument(BOOL* value) override;

 private:
  void* find(REFIID iid) override;
};

// The outcome is held once, as the status. IsSuccess has no field of its own, so the two cannot be
// set to contradict each other.
class NavigationCompletedArgs final
    : public ComObject<Unimplemented<ICoreWebView2NavigationCompletedEventArgs>> {
 public:
  NavigationCompletedArgs(UINT64 id, COREWEBVIEW2_WEB_ERROR_STATUS status)
      : id_(id), status_(status) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;

 private:
  void* find(REFIID iid) override;
  UINT64 id_;
  COREWEBVIEW2_WEB_ERROR_STATUS status_;
};

// The JSON text is the one form of the message held, so the string getter also has to work from
// it. A posted string arrives with its quotes: the text hi is held as "hi", four characters.
class WebMessageArgs final
    : public ComObject<Unimplemented<ICoreWebView2WebMessageReceivedEventArgs>> {
 public:
  // `json` is the message as the page's postMessage serialised it.
  WebMessageArgs(std::wstring source, std::wstring json)
      : source_(std::move(source)), json_(std::move(json)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override;

 private:
  void* find(REFIID iid) override;
  std::wstring source_, json_;
};

// Version 3 of the interface derives from the two before it, so one object can answer for each of
// them. Deferrable is a plain base and adds no COM interface.
class PermissionArgs final
    : public ComObject<Unimplemented<ICoreWebView2PermissionRequestedEventArgs3>>,
      public Deferrable {
 public:
  PermissionArgs(std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind, bool user)
      : uri_(std::move(uri)), kind_(kind), user_(user) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* value) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* value) override;
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE value) override;
  // The name given to the macro is that of the first version of the interface, which is where
  // GetDeferral is declared.
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    STANDIN_ENTER("ICoreWebView2PermissionRequestedEventArgs::GetDeferral");
    return hand_out(out);
  }
  // Whether the decision is kept in the profile: TRUE unless the host says otherwise.
  HRESULT STDMETHODCALLTYPE get_SavesInProfile(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_SavesInProfile(BOOL value) override;
  // Read this in the step passed to then(), so that a decision made under a deferral is counted.
  COREWEBVIEW2_PERMISSION_STATE state() const { return state_; }
  // A BOOL is an int, and any value other than zero means true: a host that passes 2 still reads
  // as true here.
  bool saves_in_profile() const { return saves_in_profile_ != FALSE; }

 private:
  void* find(REFIID iid) override;
  std::wstring uri_;
  COREWEBVIEW2_PERMISSION_KIND kind_;
  bool user_;
  // DEFAULT stands for a host that made no decision, which is distinct from both allow and deny.
  COREWEBVIEW2_PERMISSION_STATE state_ = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
  BOOL saves_in_profile_ = TRUE;
};

class NewWindowArgs final
    : public ComObject<Unimplemented<ICoreWebView2NewWindowRequestedEventArgs>>,
      public Deferrable {
 public:
  NewWindowArgs(std::wstring uri, bool user) : uri_(std::move(uri)), user_(user) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* value) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    STANDIN_ENTER("ICoreWebView2NewWindowRequestedEventArgs::GetDeferral");
    return hand_out(out);
  }
  bool handled() const { return handled_; }
  // This tells that the host supplied a window, not which one: the class holds a flag and no
  // pointer to the view.
  bool new_window_set() const { return new_window_set_; }

 private:
  void* find(REFIID iid) override;
  std::wstring uri_;
  bool user_;
  // Left false, the request counts as not taken by the host. It is separate from new_window_set_,
  // since a host may handle a request without supplying a view.
  bool handled_ = false;
  bool new_window_set_ = false;
};

class ProcessFailedArgs final
    : public ComObject<Unimplemented<ICoreWebView2ProcessFailedEventArgs>> {
 public:
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) override;

 private:
  void* find(REFIID iid) override;
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

class FrameCreatedArgs final : public ComObject<Unimplemented<ICoreWebView2FrameCreatedEventArgs>> {
 public:
  explicit FrameCreatedArgs(ComPtr<ICoreWebView2Frame> frame) : frame_(std::move(frame)) {}
  HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** value) override;

 private:
  void* find(REFIID iid) override;
  // This reference keeps the frame alive for as long as the arguments are, even if the creator
  // lets go of its own.
  ComPtr<ICoreWebView2Frame> frame_;
};

// A key the engine offers the host before the page: the host may take it (Handled).
class AcceleratorKeyArgs final
    : public ComObject<Unimplemented<ICoreWebView2AcceleratorKeyPressedEventArgs>> {
 public:
  // `repeat`: the key was down already (held, the keyboard repeats it).
  AcceleratorKeyArgs(UINT key, COREWEBVIEW2_KEY_EVENT_KIND kind, bool repeat)
      : key_(key), kind_(kind), repeat_(repeat) {}
  HRESULT STDMETHODCALLTYPE get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* value) override;
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* value) override;
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* value) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
  bool handled() const { return handled_ != FALSE; }

 private:
  void* find(REFIID iid) override;
  UINT key_;
  COREWEBVIEW2_KEY_EVENT_KIND kind_;
  // WebView2 reports a repeat as WasKeyDown in the physical key status; the key event kind does
  // not tell a first press from a repeated one.
  bool repeat_;
  BOOL handled_ = FALSE;
};

// The controller's MoveFocusRequested: the user tabs out of the page.
class MoveFocusRequestedArgs final
    : public ComObject<Unimplemented<ICoreWebView2MoveFocusRequestedEventArgs>> {
 public:
  // The reason gives the direction in which the focus leaves, next or previous, so the host can
  // choose the control that follows or precedes the page.
  explicit MoveFocusRequestedArgs(COREWEBVIEW2_MOVE_FOCUS_REASON reason) : reason_(reason) {}
  HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_MOVE_FOCUS_REASON* value) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
  // True when the host took the focus itself. It starts false, so a request without a handler
  // reads as not handled.
  bool handled() const { return handled_ != FALSE; }

 private:
  void* find(REFIID iid) override;
  COREWEBVIEW2_MOVE_FOCUS_REASON reason_;
  BOOL handled_ = FALSE;
};

}  // namespace velmo::standin
