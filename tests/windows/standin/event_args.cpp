/*
 * Answers the host's calls on event arguments from stored fields, and keeps what the host sets
 * there for the engine to read back. Methods enter through the engine's check, so a call from the
 * wrong thread fails before any field is read or changed. Text goes out as newly allocated COM
 * memory and plain values go through one null-checked helper. Where an event can be deferred, the
 * engine hands its next step to then(), which posts it at once or holds it until the host
 * completes the deferral.
 */
#include "tests/windows/standin/event_args.h"

namespace velmo::standin {
namespace {

// Stores a plain value through an out-parameter, or fails on null. Fields of type bool need
// give<BOOL>, because T would otherwise be deduced as both bool and BOOL. Fields that already have
// the out-parameter's type can leave it out.
template <typename T>
HRESULT give(T value, T* out) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

// Defines find() for a class that answers to a single interface. The cast to that interface gives
// the pointer the right base address, which matters when a class has several bases. PermissionArgs
// supports three IIDs and writes its own.
#define STANDIN_FIND(Class, Interface)                                                 \
  void* Class::find(REFIID iid) {                                                      \
    return IsEqualIID(iid, IID_##Interface) ? static_cast<Interface*>(this) : nullptr; \
  }

HRESULT Deferral::Complete() {
  STANDIN_ENTER("ICoreWebView2Deferral::Complete");
  // An empty done_ is the mark of a completed deferral, so no separate flag is needed.
  if (!done_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);  // completed twice
  // The exchange empties done_ at once, so a second Complete() fails even if the posted task has
  // not run yet. Posting keeps the engine's next step out of the host's call to Complete().
  Engine::get().post(std::exchange(done_, nullptr));
  return S_OK;
}

// Gives the engine's next step to the event once its handlers have returned. Without a deferral,
// or with one whose completion has already run, the step is posted straight away. It never runs
// inside this call.
void Deferrable::then(std::function<void()> next) {
  // A host may call Complete() inside its handler. The completion is then only queued and
  // completed_ is still false, so the step is stored here and the queued task runs it on a later
  // turn.
  if (taken_ && !completed_) {
    next_ = std::move(next);
  } else {
    Engine::get().post(std::move(next));
  }
}

HRESULT Deferrable::hand_out(ICoreWebView2Deferral** out) {
  if (out == nullptr) return E_POINTER;
  // Set when the deferral is handed out, not when it is completed, so that then() knows it has to
  // wait.
  taken_ = true;
  auto deferral = make_object<Deferral>([this] {
    completed_ = true;
    // next_ is empty if the completion ran before then() was called, in which case then() posts
    // the step itself. Emptying it before the call means a stored step runs once.
    if (next_) std::exchange(next_, nullptr)();
  });
  *out = deferral.get();
  (*out)->AddRef();
  return S_OK;
}

STANDIN_FIND(NavigationStartingArgs, ICoreWebView2NavigationStartingEventArgs)
HRESULT NavigationStartingArgs::get_Uri(LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2NavigationStartingEventArgs::get_Uri");
  return copy_out(uri_, value);
}
HRESULT NavigationStartingArgs::get_IsUserInitiated(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2NavigationStartingEventArgs::get_IsUserInitiated");
  return give<BOOL>(user_, value);
}
HRESULT NavigationStartingArgs::get_IsRedirected(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2NavigationStartingEventArgs::get_IsRedirected");
  return give<BOOL>(redirect_, value);
}
HRESULT NavigationStartingArgs::get_Cancel(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2NavigationStartingEventArgs::get_Cancel");
  return give<BOOL>(cancel_, value);
}
HRESULT NavigationStartingArgs::put_Cancel(BOOL value) {
  STANDIN_ENTER("ICoreWebView2NavigationStartingEventArgs::put_Cancel");
  // A BOOL may hold any non-zero number for true, so it is compared with FALSE instead of TRUE.
  cancel_ = value != FALSE;
  return S_OK;
}
HRESULT NavigationStartingArgs::get_NavigationId(UINT64* value) {
  STANDIN_ENTER("ICoreWebView2NavigationStartingEventArgs::get_NavigationId");
  return give(id_, value);
}

STANDIN_FIND(ContentLoadingArgs, ICoreWebView2ContentLoadingEventArgs)
HRESULT ContentLoadingArgs::get_IsErrorPage(BOOL* value) {
  // The answer is fixed: even the content of a failed navigation is not reported as an error page
  // here. The failure shows in NavigationCompletedArgs.
  STANDIN_ENTER("ICoreWebView2ContentLoadingEventArgs::get_IsErrorPage");
  return give<BOOL>(FALSE, value);
}
HRESULT ContentLoadingArgs::get_NavigationId(UINT64* value) {
  STANDIN_ENTER("ICoreWebView2ContentLoadingEventArgs::get_NavigationId");
  return give(id_, value);
}

STANDIN_FIND(SourceChangedArgs, ICoreWebView2SourceChangedEventArgs)
HRESULT SourceChangedArgs::get_IsNewDocument(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2SourceChangedEventArgs::get_IsNewDocument");
  // Each source change is reported as a new document, so a host cannot see a same-document change
  // through this event.
  return give<BOOL>(TRUE, value);
}

STANDIN_FIND(NavigationCompletedArgs, ICoreWebView2NavigationCompletedEventArgs)
HRESULT NavigationCompletedArgs::get_IsSuccess(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2NavigationCompletedEventArgs::get_IsSuccess");
  // Success is derived from the status and not stored: UNKNOWN stands for no error, and any other
  // status makes this FALSE. The two getters therefore cannot disagree.
  return give<BOOL>(status_ == COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN, value);
}
HRESULT NavigationCompletedArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) {
  STANDIN_ENTER("ICoreWebView2NavigationCompletedEventArgs::get_WebErrorStatus");
  return give(status_, value);
}
HRESULT NavigationCompletedArgs::get_NavigationId(UINT64* value) {
  STANDIN_ENTER("ICoreWebView2NavigationCompletedEventArgs::get_NavigationId");
  return give(id_, value);
}

STANDIN_FIND(WebMessageArgs, ICoreWebView2WebMessageReceivedEventArgs)
HRESULT WebMessageArgs::get_Source(LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2WebMessageReceivedEventArgs::get_Source");
  return copy_out(source_, value);
}
HRESULT WebMessageArgs::get_WebMessageAsJson(LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2WebMessageReceivedEventArgs::get_WebMessageAsJson");
  return copy_out(json_, value);
}
HRESULT WebMessageArgs::TryGetWebMessageAsString(LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString");
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  // The message is held as JSON text, so a string still has its quotes and escapes. Stored "hi"
  // with quotes comes out as hi without them, while {"a":1} fails here and is readable only
  // through get_WebMessageAsJson(). With exceptions turned off, text that cannot be parsed becomes
  // a discarded value, which also fails the string test.
  const Json message = Json::parse(to_utf8(json_), nullptr, false);
  // Documented: a message that is not a string fails with E_INVALIDARG.
  if (!message.is_string()) return E_INVALIDARG;
  return copy_out(to_wide(message.get<std::string>()), value);
}

// The third version of the interface derives from the second and that from the first, so the same
// pointer answers for all three. A host that asks for the newest version to reach SavesInProfile
// gets the same object and state.
void* PermissionArgs::find(REFIID iid) {
  if (IsEqualIID(iid, IID_ICoreWebView2PermissionRequestedEventArgs) ||
      IsEqualIID(iid, IID_ICoreWebView2PermissionRequestedEventArgs2) ||
      IsEqualIID(iid, IID_ICoreWebView2PermissionRequestedEventArgs3)) {
    return static_cast<ICoreWebView2PermissionRequestedEventArgs3*>(this);
  }
  return nullptr;
}
HRESULT PermissionArgs::get_SavesInProfile(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2PermissionRequestedEventArgs3::get_SavesInProfile");
  return give(saves_in_profile_, value);
}
HRESULT PermissionArgs::put_SavesInProfile(BOOL value) {
  STANDIN_ENTER("ICoreWebView2PermissionRequestedEventArgs3::put_SavesInProfile");
  // Stored as given and not reduced to TRUE or FALSE, so the getter returns the same number the
  // host passed.
  saves_in_profile_ = value;
  return S_OK;
}
HRESULT PermissionArgs::get_Uri(LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2PermissionRequestedEventArgs::get_Uri");
  return copy_out(uri_, value);
}
HRESULT PermissionArgs::get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* value) {
  STANDIN_ENTER("ICoreWebView2PermissionRequestedEventArgs::get_PermissionKind");
  return give(kind_, value);
}
HRESULT PermissionArgs::get_IsUserInitiated(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2PermissionRequestedEventArgs::get_IsUserInitiated");
  return give<BOOL>(user_, value);
}
HRESULT PermissionArgs::get_State(COREWEBVIEW2_PERMISSION_STATE* value) {
  STANDIN_ENTER("ICoreWebView2PermissionRequestedEventArgs::get_State");
  return give(state_, value);
}
HRESULT PermissionArgs::put_State(COREWEBVIEW2_PERMISSION_STATE value) {
  STANDIN_ENTER("ICoreWebView2PermissionRequestedEventArgs::put_State");
  // The decision is only stored here. A host that takes time to decide can set it later, as long
  // as it does so before completing its deferral.
  state_ = value;
  return S_OK;
}

STANDIN_FIND(NewWindowArgs, ICoreWebView2NewWindowRequestedEventArgs)
HRESULT NewWindowArgs::get_Uri(LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2NewWindowRequestedEventArgs::get_Uri");
  return copy_out(uri_, value);
}
HRESULT NewWindowArgs::put_NewWindow(ICoreWebView2* value) {
  STANDIN_ENTER("ICoreWebView2NewWindowRequestedEventArgs::put_NewWindow");
  // Only whether a window was supplied is remembered. The pointer itself is not kept and no
  // reference is taken, and passing null clears an earlier choice.
  new_window_set_ = value != nullptr;
  return S_OK;
}
HRESULT NewWindowArgs::put_Handled(BOOL value) {
  STANDIN_ENTER("ICoreWebView2NewWindowRequestedEventArgs::put_Handled");
  handled_ = value != FALSE;
  return S_OK;
}
HRESULT NewWindowArgs::get_Handled(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2NewWindowRequestedEventArgs::get_Handled");
  return give<BOOL>(handled_, value);
}
HRESULT NewWindowArgs::get_IsUserInitiated(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2NewWindowRequestedEventArgs::get_IsUserInitiated");
  return give<BOOL>(user_, value);
}

STANDIN_FIND(ProcessFailedArgs, ICoreWebView2ProcessFailedEventArgs)
HRESULT ProcessFailedArgs::get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) {
  STANDIN_ENTER("ICoreWebView2ProcessFailedEventArgs::get_ProcessFailedKind");
  return give(kind_, value);
}

STANDIN_FIND(FrameCreatedArgs, ICoreWebView2FrameCreatedEventArgs)
HRESULT FrameCreatedArgs::get_Frame(ICoreWebView2Frame** value) {
  STANDIN_ENTER("ICoreWebView2FrameCreatedEventArgs::get_Frame");
  if (value == nullptr) return E_POINTER;
  *value = frame_.get();
  // An event without a frame still succeeds and hands back null, so the caller has to check the
  // pointer as well as the result. A frame that is returned carries a reference the caller must
  // release.
  if (*value) (*value)->AddRef();
  return S_OK;
}

STANDIN_FIND(AcceleratorKeyArgs, ICoreWebView2AcceleratorKeyPressedEventArgs)
HRESULT AcceleratorKeyArgs::get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* value) {
  STANDIN_ENTER("ICoreWebView2AcceleratorKeyPressedEventArgs::get_KeyEventKind");
  return give(kind_, value);
}
HRESULT AcceleratorKeyArgs::get_VirtualKey(UINT* value) {
  STANDIN_ENTER("ICoreWebView2AcceleratorKeyPressedEventArgs::get_VirtualKey");
  return give(key_, value);
}
HRESULT AcceleratorKeyArgs::get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* value) {
  STANDIN_ENTER("ICoreWebView2AcceleratorKeyPressedEventArgs::get_PhysicalKeyStatus");
  if (value == nullptr) return E_POINTER;
  // Both key-up kinds count, as keys pressed with Alt arrive as system keys. This one value sets
  // two fields below: a first press gives WasKeyDown 0 and IsKeyReleased 0, a held key repeating
  // gives 1 and 0, and a release gives 1 and 1. GetKeyState is negative while Alt is down, because
  // its high bit marks a pressed key.
  const bool up = kind_ == COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP ||
                  kind_ == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP;
  *value = COREWEBVIEW2_PHYSICAL_KEY_STATUS{.RepeatCount = 1,
                                            .ScanCode = MapVirtualKeyW(key_, MAPVK_VK_TO_VSC),
                                            .IsExtendedKey = FALSE,
                                            .IsMenuKeyDown = GetKeyState(VK_MENU) < 0,
                                            .WasKeyDown = up || repeat_,
                                            .IsKeyReleased = up};
  return S_OK;
}
HRESULT AcceleratorKeyArgs::get_Handled(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2AcceleratorKeyPressedEventArgs::get_Handled");
  return give(handled_, value);
}
HRESULT AcceleratorKeyArgs::put_Handled(BOOL value) {
  STANDIN_ENTER("ICoreWebView2AcceleratorKeyPressedEventArgs::put_Handled");
  // Under an input-synchronous limit, the host's answer must be set through this object before the
  // handler returns, since calls to other engine objects are refused meanwhile.
  handled_ = value;
  return S_OK;
}

STANDIN_FIND(MoveFocusRequestedArgs, ICoreWebView2MoveFocusRequestedEventArgs)
HRESULT MoveFocusRequestedArgs::get_Reason(COREWEBVIEW2_MOVE_FOCUS_REASON* value) {
  STANDIN_ENTER("ICoreWebView2MoveFocusRequestedEventArgs::get_Reason");
  return give(reason_, value);
}
HRESULT MoveFocusRequestedArgs::get_Handled(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2MoveFocusRequestedEventArgs::get_Handled");
  return give(handled_, value);
}
HRESULT MoveFocusRequestedArgs::put_Handled(BOOL value) {
  STANDIN_ENTER("ICoreWebView2MoveFocusRequestedEventArgs::put_Handled");
  // Tells the engine whether the host has moved the focus itself. The value is kept unchanged, so
  // any non-zero number has to be read as true.
  handled_ = value;
  return S_OK;
}

}  // namespace velmo::standin
