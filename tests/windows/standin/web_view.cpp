/*
 * Plays the browser engine's side of a web view for the tests: it raises the host's handlers for
 * navigations, frames, messages, permissions, downloads, keys and process failures, and records
 * what the host called and decided. Calls from the host check their state and arguments, record,
 * and post later effects to the engine's queue with a retained reference. A navigation runs from
 * play_navigation through play_request to commit; frames share play_request. The closed state
 * lives in the view, and the controller consults it and keeps its own event handlers there too.
 */
#include "tests/windows/standin/web_view.h"

#include "tests/windows/standin/download.h"

namespace velmo::standin {
namespace {

// Shared by a closed view and a destroyed frame; its value is 0x8007139F.
constexpr HRESULT kClosed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

// Common end of the posting methods. The frame argument is the frame's name, or JSON null for the
// top document. A string message is a JSON text too by the time it arrives here.
HRESULT post_json(const wchar_t* json, const Json& frame) {
  if (json == nullptr) return E_INVALIDARG;
  // The last argument turns parse exceptions off, so malformed text comes back as a discarded
  // value and can be refused with an error code. A message {"id":7} then records answer_to 7; a
  // string or an array records null, since value() works on objects only.
  const Json parsed = Json::parse(to_utf8(json), nullptr, false);
  if (parsed.is_discarded()) {
    Engine::get().record("post_message_refused", {{"frame", frame}, {"text", to_utf8(json)}});
    return E_INVALIDARG;
  }
  // `answer_to`: the call id an answer carries, so that a step can wait for one answer.
  const Json answer_to = parsed.is_object() ? parsed.value("id", Json()) : Json();
  Engine::get().record("post_message",
                       {{"frame", frame}, {"json", parsed}, {"answer_to", answer_to}});
  return S_OK;
}

// An operation on a frame the engine destroyed fails (the SDK's interface comments: "fails if it
// is called after the iframe is destroyed"; they name no code, the stand-in answers as its
// closed web view does). Its name, IsDestroyed and removing handlers still answer.
HRESULT refuse_destroyed(const char* method) {
  // Room for "0x", eight digits and the terminator, 11 characters in all. The cast matches the %lX
  // format.
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(kClosed));
  Engine::get().record("refused",
                       {{"method", method}, {"reason", "frame destroyed"}, {"result", code}});
  return kClosed;
}

// The origin the engine keeps a decision for: scheme, host and port of the address.
std::wstring origin_part(const std::wstring& uri) {
  const auto scheme_end = uri.find(L"://");
  if (scheme_end == std::wstring::npos) return uri;
  // Starting three characters on steps over the separator's own slashes, which would otherwise end
  // the origin too early.
  const auto path = uri.find(L'/', scheme_end + 3);
  return path == std::wstring::npos ? uri : uri.substr(0, path);
}

}  // namespace

// ---- Frame ----

void* Frame::find(REFIID iid) {
  if (IsEqualIID(iid, IID_ICoreWebView2Frame)) return static_cast<ICoreWebView2Frame*>(this);
  if (IsEqualIID(iid, IID_ICoreWebView2Frame2)) return static_cast<ICoreWebView2Frame2*>(this);
  return nullptr;
}
HRESULT Frame::get_Name(LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2Frame::get_Name");
  return copy_out(name_, value);
}
HRESULT Frame::add_Destroyed(ICoreWebView2FrameDestroyedEventHandler* handler,
                             EventRegistrationToken* token) {
  STANDIN_ENTER("ICoreWebView2Frame::add_Destroyed");
  // The refusal comes before add, so neither the handler is kept nor the token written. The other
  // add methods of the frame follow the same order.
  if (destroyed_) return refuse_destroyed("ICoreWebView2Frame::add_Destroyed");
  return destroyed_handlers_.add(handler, token);
}
HRESULT Frame::remove_Destroyed(EventRegistrationToken token) {
  STANDIN_ENTER("ICoreWebView2Frame::remove_Destroyed");
  return destroyed_handlers_.remove(token);
}
HRESULT Frame::IsDestroyed(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2Frame::IsDestroyed");
  if (value == nullptr) return E_POINTER;
  *value = destroyed_;
  return S_OK;
}
HRESULT Frame::add_NavigationStarting(ICoreWebView2FrameNavigationStartingEventHandler* handler,
                                      EventRegistrationToken* token) {
  STANDIN_ENTER("ICoreWebView2Frame2::add_NavigationStarting");
  if (destroyed_) return refuse_destroyed("ICoreWebView2Frame2::add_NavigationStarting");
  return navigation_starting_.add(handler, token);
}
HRESULT Frame::remove_NavigationStarting(EventRegistrationToken token) {
  STANDIN_ENTER("ICoreWebView2Frame2::remove_NavigationStarting");
  return navigation_starting_.remove(token);
}
HRESULT Frame::add_ContentLoading(ICoreWebView2FrameContentLoadingEventHandler* handler,
                                  EventRegistrationToken* token) {
  STANDIN_ENTER("ICoreWebView2Frame2::add_ContentLoading");
  if (destroyed_) return refuse_destroyed("ICoreWebView2Frame2::add_ContentLoading");
  return content_loading_.add(handler, token);
}
HRESULT Frame::remove_ContentLoading(EventRegistrationToken token) {
  STANDIN_ENTER("ICoreWebView2Frame2::remove_ContentLoading");
  return content_loading_.remove(token);
}
// Runs when the last reference goes, which can be well after frame_destroyed: the host or a posted
// task may still hold the frame. The record lets a test see whether the host let go of it.
Frame::~Frame() { Engine::get().record("frame_released", {{"frame", to_utf8(name_)}}); }
HRESULT Frame::PostWebMessageAsJson(LPCWSTR json) {
  STANDIN_ENTER("ICoreWebView2Frame2::PostWebMessageAsJson");
  if (destroyed_) return refuse_destroyed("ICoreWebView2Frame2::PostWebMessageAsJson");
  return post_json(json, to_utf8(name_));
}
HRESULT Frame::PostWebMessageAsString(LPCWSTR text) {
  STANDIN_ENTER("ICoreWebView2Frame2::PostWebMessageAsString");
  if (destroyed_) return refuse_destroyed("ICoreWebView2Frame2::PostWebMessageAsString");
  // dump() quotes and escapes the text, so a"b becomes the literal "a\"b" and passes the parser in
  // post_json. Null text is sent as an empty string.
  const std::wstring json = to_wide(Json(to_utf8(text ? text : L"")).dump());
  return post_json(json.c_str(), to_utf8(name_));
}
HRESULT Frame::add_WebMessageReceived(ICoreWebView2FrameWebMessageReceivedEventHandler* handler,
                                      EventRegistrationToken* token) {
  STANDIN_ENTER("ICoreWebView2Frame2::add_WebMessageReceived");
  if (destroyed_) return refuse_destroyed("ICoreWebView2Frame2::add_WebMessageReceived");
  return message_received_.add(handler, token);
}
HRESULT Frame::remove_WebMessageReceived(EventRegistrationToken token) {
  STANDIN_ENTER("ICoreWebView2Frame2::remove_WebMessageReceived");
  return message_received_.remove(token);
}

// ---- View ----

View::View() : settings_(make_object<Settings>()) {}

// Answers null for an interface the view does not offer, which a host can use to detect an older
// runtime.
void* View::find(REFIID iid) {
  if (IsEqualIID(iid, IID_ICoreWebView2)) return static_cast<ICoreWebView2*>(this);
  if (IsEqualIID(iid, IID_ICoreWebView2_2)) return static_cast<ICoreWebView2_2*>(this);
  if (IsEqualIID(iid, IID_ICoreWebView2_3)) return static_cast<ICoreWebView2_3*>(this);
  // Versions 4 to 22 form one line of inheritance, so a single pointer to the newest serves them
  // all. An interface added to the view's base needs its id here and the cast below moved to it.
  static const IID* const kLater[] = {
      &IID_ICoreWebView2_4,  &IID_ICoreWebView2_5,  &IID_ICoreWebView2_6,  &IID_ICoreWebView2_7,
      &IID_ICoreWebView2_8,  &IID_ICoreWebView2_9,  &IID_ICoreWebView2_10, &IID_ICoreWebView2_11,
      &IID_ICoreWebView2_12, &IID_ICoreWebView2_13, &IID_ICoreWebView2_14, &IID_ICoreWebView2_15,
      &IID_ICoreWebView2_16, &IID_ICoreWebView2_17, &IID_ICoreWebView2_18, &IID_ICoreWebView2_19,
      &IID_ICoreWebView2_20, &IID_ICoreWebView2_21, &IID_ICoreWebView2_22};
  for (const IID* later : kLater) {
    if (IsEqualIID(iid, *later)) return static_cast<ICoreWebView2_22*>(this);
  }
  return nullptr;
}

// The settings object is made with the view and lives as long, so the pointer is not null; the
// added reference belongs to the caller.
HRESULT View::get_Settings(ICoreWebView2Settings** value) {
  STANDIN_ENTER("ICoreWebView2::get_Settings");
  if (value == nullptr) return E_POINTER;
  *value = settings_.get();
  (*value)->AddRef();
  return S_OK;
}

HRESULT View::get_Source(LPWSTR* value) {
  STANDIN_ENTER("ICoreWebView2::get_Source");
  // commit updates this address, so while NavigationStarting handlers run it still names the
  // previous document.
  return copy_out(source_, value);
}

// Returns before anything is loaded: NavigationStarting is raised from the posted task, after the
// host's call has returned.
HRESULT View::Navigate(LPCWSTR uri) {
  STANDIN_ENTER("ICoreWebView2::Navigate");
  if (closed_) return kClosed;
  if (uri == nullptr || *uri == L'\0') return E_INVALIDARG;
  // The count is taken now and again in the capture below. With one script registered and one
  // pending, the document gets 1, even if the pending one completes before the task runs.
  Engine::get().record("navigate", {{"uri", to_utf8(uri)}, {"scripts", scripts_.size()}});
  // The document gets the scripts that were in place when its navigation was asked for.
  Engine::get().post(
      [self = ComPtr<View>::retain(this), target = std::wstring(uri), scripts = scripts_.size()] {
        self->play_navigation(target, false, {}, scripts);
      });
  return S_OK;
}

HRESULT View::Reload() {
  STANDIN_ENTER("ICoreWebView2::Reload");
  if (closed_) return kClosed;
  Engine::get().record("reload", {{"uri", to_utf8(source_)}});
  // Unlike Navigate, the address and the script count are read when the task runs. A navigation
  // committed in between is therefore the one reloaded, with the scripts registered by then.
  Engine::get().post(
      [self = ComPtr<View>::retain(this)] { self->play_navigation(self->source_, false, {}); });
  return S_OK;
}

// Registers in two steps: the script counts as pending now and joins scripts_ in a posted task,
// which also tells the handler. S_OK here means only that the request was accepted.
HRESULT View::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done) {
  STANDIN_ENTER("ICoreWebView2::AddScriptToExecuteOnDocumentCreated");
  if (script == nullptr) return E_INVALIDARG;
  const std::string text = to_utf8(script);
  // Pending scripts count too, so calls made in a row get distinct numbers: with two registered
  // and one pending, the new one gets index 3.
  const std::size_t index = scripts_.size() + pending_scripts_;
  // The record keeps the length and the first 120 bytes rather than the whole text. has_key looks
  // for the same marker as page_key.
  Engine::get().record("script",
                       {{"index", index},
                        {"length", text.size()},
                        {"head", text.substr(0, 120)},
                        {"has_key", text.find("const invokeKey = ") != std::string::npos}});
  // The registration completes later: the script is in place for documents created after
  // that, and its handler is told then. The scenario's script_result makes it fail.
  ++pending_scripts_;
  // The setting is hexadecimal text, with or without 0x: "0x80004005" becomes E_FAIL. Text that is
  // no number makes stoul throw.
  const HRESULT result = static_cast<HRESULT>(
      std::stoul(Engine::get().scenario().value("script_result", std::string("0x0")), nullptr, 16));
  // Retained because the task outlives this call. The host may pass no handler, hence the test
  // before Invoke.
  auto handler =
      ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::retain(done);
  Engine::get().post([self = ComPtr<View>::retain(this), handler, result,
                      kept = std::wstring(script)] {
    // The pending count falls in the same task that adds the script, so a success leaves the sum
    // used for indexes unchanged and a failure gives the number back.
    --self->pending_scripts_;
    if (SUCCEEDED(result)) self->scripts_.push_back(kept);
    // Going through uint32 records a failure as a positive number: 0x80004005 appears as
    // 2147500037.
    Engine::get().record("script_registered",
                         {{"result", static_cast<std::int64_t>(static_cast<std::uint32_t>(result))},
                          {"scripts", self->scripts_.size()}});
    if (handler) {
      // The id is the count after the script was added, so the first one gets "1". A failed
      // registration passes a null id.
      const std::wstring id = std::to_wstring(self->scripts_.size());
      handler->Invoke(result, SUCCEEDED(result) ? id.c_str() : nullptr);
    }
  });
  return S_OK;
}

// The older form of filter: it takes document requests and, through the final true, leaves out
// cross-origin nested frames. The null source_kinds in the record tells it from the newer call.
HRESULT View::AddWebResourceRequestedFilter(LPCWSTR uri,
                                            COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  STANDIN_ENTER("ICoreWebView2::AddWebResourceRequestedFilter");
  if (uri == nullptr) return E_INVALIDARG;
  filters_.push_back({uri, context, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT, true});
  Engine::get().record(
      "filter",
      {{"uri", to_utf8(uri)}, {"context", static_cast<int>(context)}, {"source_kinds", nullptr}});
  return S_OK;
}

HRESULT View::AddWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
  STANDIN_ENTER("ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds");
  if (uri == nullptr) return E_INVALIDARG;
  // The host's kinds are kept as given and nested cross-origin frames are included, since
  // main_frame_only is false.
  filters_.push_back({uri, context, kinds, false});
  Engine::get().record("filter", {{"uri", to_utf8(uri)},
                                  {"context", static_cast<int>(context)},
                                  {"source_kinds", static_cast<std::uint32_t>(kinds)}});
  return S_OK;
}

// Removes the first filter with this exact pattern and context, whichever call added it, as the
// source kinds are not compared. A filter added twice needs two removals; a null or unknown
// pattern gives E_INVALIDARG.
HRESULT View::RemoveWebResourceRequestedFilter(LPCWSTR uri,
                                               COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  STANDIN_ENTER("ICoreWebView2::RemoveWebResourceRequestedFilter");
  for (auto it = filters_.begin(); it != filters_.end(); ++it) {
    if (uri && it->uri == uri && it->context == context) {
      // Erasing invalidates the iterator, so the loop must end here.
      filters_.erase(it);
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

HRESULT View::PostWebMessageAsJson(LPCWSTR json) {
  STANDIN_ENTER("ICoreWebView2::PostWebMessageAsJson");
  if (closed_) return kClosed;
  return post_json(json, nullptr);
}

HRESULT View::PostWebMessageAsString(LPCWSTR text) {
  STANDIN_ENTER("ICoreWebView2::PostWebMessageAsString");
  if (closed_) return kClosed;
  // Encoded as a JSON string so that it can share post_json, which parses it back.
  const std::wstring json = to_wide(Json(to_utf8(text ? text : L"")).dump());
  return post_json(json.c_str(), nullptr);
}

// Searches the registered scripts in order and returns the first key that parses as a string, or
// an empty string. Scripts still pending are not searched.
std::string View::page_key() const {
  // The page's bridge script holds the key as a JSON string literal after this name.
  static constexpr std::string_view kMarker = "const invokeKey = ";
  for (const auto& script : scripts_) {
    const std::string text = to_utf8(script);
    const auto at = text.find(kMarker);
    if (at == std::string::npos) continue;
    const auto end = text.find(';', at);
    // The marker is 18 characters long. For const invokeKey = "k1"; at position 0 the semicolon is
    // at 22, so characters 18 to 21, "k1" with its quotes, are parsed.
    const Json key =
        Json::parse(text.substr(at + kMarker.size(), end - at - kMarker.size()), nullptr, false);
    // Something other than a string literal after the marker does not end the search; the next
    // script is tried.
    if (key.is_string()) return key.get<std::string>();
  }
  return {};
}

// The pointer is borrowed from the map, without a reference of its own. Code that keeps the frame
// for a later task must retain it, as play_frame does.
Frame* View::frame(const std::wstring& name) {
  const auto found = frames_.find(name);
  return found == frames_.end() ? nullptr : found->second.get();
}

// NavigationStarting for the address and each redirect (one navigation id), the document's
// request when a filter matches, then SourceChanged, ContentLoading and NavigationCompleted,
// each from its own turn of the message loop.
void View::play_navigation(std::wstring uri, bool user, std::vector<std::wstring> redirects,
                           std::optional<std::size_t> scripts) {
  // The view may have been closed between the posting of this task and its run.
  if (closed_) return;
  // Navigate passes the count from the time of its call; callers that pass none get the scripts
  // registered now.
  const std::size_t in_place = scripts.value_or(scripts_.size());
  const UINT64 id = next_navigation_++;
  // The requested address comes first. With redirects b and c after a, the hops are a, b, c: three
  // events with one id, the last two marked as redirects, and c is what gets loaded.
  std::vector<std::wstring> hops{uri};
  hops.insert(hops.end(), redirects.begin(), redirects.end());
  auto self = ComPtr<View>::retain(this);
  for (std::size_t hop = 0; hop < hops.size(); ++hop) {
    auto args = make_object<NavigationStartingArgs>(hops[hop], user, hop > 0, id);
    navigation_starting_.raise(static_cast<ICoreWebView2*>(this), args.get());
    Engine::get().record("navigation_starting", {{"id", id},
                                                 {"uri", to_utf8(hops[hop])},
                                                 {"user", user},
                                                 {"redirect", hop > 0},
                                                 {"cancelled", args->cancelled()}});
    // A cancel at one hop skips the remaining ones, the request and the commit, so source_ and the
    // frames stay as they were. The failed completion is posted, so it arrives after the
    // NavigationStarting handlers have returned.
    if (args->cancelled()) {
      Engine::get().post([self, id] {
        auto done = make_object<NavigationCompletedArgs>(
            id, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
        self->navigation_completed_.raise(static_cast<ICoreWebView2*>(self.get()), done.get());
        Engine::get().record("navigation_completed", {{"id", id}, {"success", false}});
      });
      return;
    }
  }
  const std::wstring final_uri = hops.back();
  // commit is handed over as the continuation, so the old document stays current until the request
  // has been dealt with, including a handler's deferral.
  play_request(final_uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT,
               [self, final_uri, id, in_place] { self->commit(final_uri, id, in_place); });
}

void View::commit(std::wstring uri, UINT64 id, std::size_t scripts) {
  // The host can close the view while the request is waiting.
  if (closed_) return;
  // Compared before source_ is overwritten. A reload of the same address gives false and raises no
  // SourceChanged.
  const bool changed = uri != source_;
  source_ = uri;
  // The old document's reported sender must not describe the new one; frame_tree falls back to
  // source_ until a message arrives.
  top_shown_.reset();
  Engine::get().record("document_created", {{"uri", to_utf8(uri)}, {"scripts", scripts}});
  // A new document: the old one's frames go with it.
  auto gone = std::exchange(frames_, {});
  // frames_ is already empty at this point, so lookups by name find none of the old frames. The
  // scenario only moves the moment their Destroyed handlers run.
  const bool after_content = frames_destroyed_after_content_loading();
  if (!after_content) destroy_frames(gone, "navigation");
  if (changed) {
    auto args = make_object<SourceChangedArgs>();
    source_changed_.raise(static_cast<ICoreWebView2*>(this), args.get());
  }
  auto self = ComPtr<View>::retain(this);
  // These frames have had their Destroyed event. Emptying the map before the task copies it keeps
  // the task from raising it again and drops the references.
  if (!after_content) gone.clear();
  Engine::get().post([self, id, gone] {
    auto loading = make_object<ContentLoadingArgs>(id);
    self->content_loading_.raise(static_cast<ICoreWebView2*>(self.get()), loading.get());
    if (!gone.empty()) View::destroy_frames(gone, "navigation");
    // Nested so that NavigationCompleted is queued only after ContentLoading and any late frame
    // destruction.
    Engine::get().post([self, id] {
      // UNKNOWN is the status used for a navigation without an error; the record below marks it as
      // a success.
      auto done = make_object<NavigationCompletedArgs>(id, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
      self->navigation_completed_.raise(static_cast<ICoreWebView2*>(self.get()), done.get());
      Engine::get().record("navigation_completed", {{"id", id}, {"success", true}});
    });
  });
}

// The first use of a name creates the frame and announces it; later uses navigate the same frame
// again.
void View::play_frame(const std::wstring& name, std::wstring uri, bool user) {
  if (closed_) return;
  Frame* existing = frame(name);
  if (existing == nullptr) {
    auto created = make_object<Frame>(name, L"about:blank");
    // In the map before the event is raised, so a lookup by name during the FrameCreated handlers
    // finds it.
    frames_.emplace(name, created);
    auto args = make_object<FrameCreatedArgs>(ComPtr<ICoreWebView2Frame>::retain(created.get()));
    // Raised ahead of the navigation below, so handlers the host adds to the frame here already
    // see its first NavigationStarting.
    frame_created_.raise(static_cast<ICoreWebView2*>(this), args.get());
    Engine::get().record("frame_created", {{"frame", to_utf8(name)}});
    existing = created.get();
  }
  // The web view's FrameNavigationStarting handlers run before the frame's own.
  const UINT64 id = next_navigation_++;
  // Both raises share one arguments object, so a cancel from the view's handlers or from the
  // frame's own stops the navigation. Ids come from the same counter as the top document's.
  auto args = make_object<NavigationStartingArgs>(uri, user, false, id);
  frame_navigation_starting_.raise(static_cast<ICoreWebView2*>(this), args.get());
  existing->navigation_starting_.raise(static_cast<ICoreWebView2Frame*>(existing), args.get());
  Engine::get().record("frame_navigation_starting", {{"frame", to_utf8(name)},
                                                     {"id", id},
                                                     {"uri", to_utf8(uri)},
                                                     {"user", user},
                                                     {"cancelled", args->cancelled()}});
  // The frame stays in the map with its former address, and no ContentLoading follows.
  if (args->cancelled()) return;
  // The request may finish after the frame has left the map; this reference keeps it alive until
  // then.
  auto kept = ComPtr<Frame>::retain(existing);
  play_request(uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT, [kept, uri, id] {
    kept->source_ = uri;
    auto loading = make_object<ContentLoadingArgs>(id);
    kept->content_loading_.raise(static_cast<ICoreWebView2Frame*>(kept.get()), loading.get());
    Engine::get().record("frame_document_created",
                         {{"frame", to_utf8(kept->name())}, {"uri", to_utf8(uri)}});
  });
}

// Plays the page removing one frame while its document stays. An unknown name is ignored.
void View::play_frame_destroyed(const std::wstring& name) {
  const auto found = frames_.find(name);
  if (found == frames_.end()) return;
  std::map<std::wstring, ComPtr<Frame>> gone;
  // extract moves the entry out without copying, so the view no longer lists the frame when its
  // handlers run.
  gone.insert(frames_.extract(found));
  destroy_frames(gone, "removal");
}

// Chooses when a new document's predecessor loses its frames: before ContentLoading by default,
// after it with "after_content_loading". Other values act like the default.
bool View::frames_destroyed_after_content_loading() {
  return Engine::get().scenario().value("frames_destroyed", std::string("at_commit")) ==
         "after_content_loading";
}

// Expects frames already taken out of frames_, and visits them in order of name. The flag is set
// frame by frame, so while one frame's handlers run, those after it still answer as alive.
void View::destroy_frames(const std::map<std::wstring, ComPtr<Frame>>& gone, const char* with) {
  // IsDestroyed is TRUE already while the handlers run.
  for (const auto& [name, frame] : gone) {
    frame->destroyed_ = true;
    // This event has no arguments object, so the handlers receive null.
    frame->destroyed_handlers_.raise(static_cast<ICoreWebView2Frame*>(frame.get()),
                                     static_cast<IUnknown*>(nullptr));
    Engine::get().record("frame_destroyed", {{"frame", to_utf8(name)}, {"with", with}});
  }
}

// Delivers a page's message to the view's handlers, or to a frame's when a name is given. A name
// that matches no frame drops the message.
void View::play_message(const std::wstring& frame_name, std::wstring source, std::wstring json,
                        std::optional<std::wstring> engine_origin) {
  if (closed_) return;
  // The message's source is the sending document's address; the engine knows its security
  // origin, which differs from the address's for an opaque (sandboxed) document.
  const Shown shown{source, engine_origin.value_or(origin_part(source))};
  // The source is moved away here, so the address and origin had to be copied into shown first.
  auto args = make_object<WebMessageArgs>(std::move(source), std::move(json));
  if (frame_name.empty()) {
    // Stored before the raise, so a host that asks for the frame tree inside its handler sees the
    // sender of this very message.
    top_shown_ = shown;
    message_received_.raise(static_cast<ICoreWebView2*>(this), args.get());
  } else if (Frame* target = frame(frame_name)) {
    target->shown_ = shown;
    target->message_received_.raise(static_cast<ICoreWebView2Frame*>(target), args.get());
  }
}

Json View::frame_tree() const {
  // The DevTools protocol's Page.getFrameTree: each frame's document address without its
  // fragment, and its security origin ("null" for an opaque one).
  const auto describe = [](const Shown& shown, const std::string& id, const std::wstring* name) {
    // Serves the top document and its children; a null name means the top one, which gets neither
    // parentId nor name.
    std::string url = to_utf8(shown.address);
    // "p#x" becomes "p". Without a # the search returns npos and the address stays whole.
    url = url.substr(0, url.find('#'));
    Json frame = {{"id", id},
                  {"url", url},
                  {"securityOrigin", to_utf8(shown.origin)},
                  {"loaderId", id + "-loader"},
                  {"mimeType", "text/html"}};
    if (name != nullptr) {
      frame["parentId"] = "main";
      frame["name"] = to_utf8(*name);
    }
    return frame;
  };
  // The origin given with the last message wins over one derived from the address; without a
  // message the derived one is used.
  const Shown top = top_shown_.value_or(Shown{source_, origin_part(source_)});
  Json children = Json::array();
  // Children are numbered from 1 in order of name: frames b and a become child-2 and child-1. The
  // numbers can shift as frames come and go, so an id holds for one answer only.
  int index = 0;
  for (const auto& [name, frame] : frames_) {
    const Shown shown = frame->shown_.value_or(Shown{frame->source_, origin_part(frame->source_)});
    children.push_back({{"frame", describe(shown, "child-" + std::to_string(++index), &name)}});
  }
  Json tree = {{"frame", describe(top, "main", nullptr)}};
  // The childFrames field is left out when there are none, instead of being an empty array.
  if (!children.empty()) tree["childFrames"] = children;
  return {{"frameTree", tree}};
}

// Puts a new document at the same address without a navigation: of the navigation events only
// ContentLoading is raised, with a fresh id, and source_ stays. Unlike commit it does all of this
// in one turn.
void View::replace_document() {
  if (closed_) return;
  top_shown_.reset();
  const UINT64 id = next_navigation_++;
  auto gone = std::exchange(frames_, {});
  const bool after_content = frames_destroyed_after_content_loading();
  // The same scenario setting as in commit decides the side of ContentLoading on which the frames
  // go.
  if (!after_content) destroy_frames(gone, "navigation");
  auto loading = make_object<ContentLoadingArgs>(id);
  content_loading_.raise(static_cast<ICoreWebView2*>(this), loading.get());
  Engine::get().record("document_replaced", {{"id", id}, {"uri", to_utf8(source_)}});
  if (after_content) destroy_frames(gone, "navigation");
}

void View::play_permission(std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind, bool user) {
  if (closed_) return;
  // A decision kept in the profile answers the request; the host never hears of it.
  const auto saved = saved_permissions_.find({origin_part(uri), kind});
  // Decisions are kept by origin and kind, so two pages of one origin share an answer while
  // another kind from the same origin still asks.
  if (saved != saved_permissions_.end()) {
    Engine::get().record("permission", {{"uri", to_utf8(uri)},
                                        {"kind", static_cast<int>(kind)},
                                        {"user", user},
                                        {"state", static_cast<int>(saved->second)},
                                        {"from_profile", true}});
    return;
  }
  auto args = make_object<PermissionArgs>(uri, kind, user);
  permission_requested_.raise(static_cast<ICoreWebView2*>(this), args.get());
  auto self = ComPtr<View>::retain(this);
  args->then([self, args, uri, kind, user] {
    const bool saves = args->saves_in_profile();
    // A decision left at DEFAULT is not kept, so the next request reaches the host again. Allowing
    // once with saving on makes the next request end in the branch above, recorded with
    // from_profile true.
    if (saves && args->state() != COREWEBVIEW2_PERMISSION_STATE_DEFAULT) {
      self->saved_permissions_[{origin_part(uri), kind}] = args->state();
    }
    Engine::get().record("permission", {{"uri", to_utf8(uri)},
                                        {"kind", static_cast<int>(kind)},
                                        {"user", user},
                                        {"state", static_cast<int>(args->state())},
                                        {"from_profile", false},
                                        {"saves_in_profile", saves}});
  });
}

void View::play_download(std::wstring uri, const std::wstring& name,
                         COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON outcome) {
  if (closed_) return;
  // The engine's own choice, which the host may change: its folder and the suggested name.
  auto operation = make_object<DownloadOperation>(uri, L"C:\\users\\Public\\Downloads\\" + name);
  // The arguments and this function share one operation, so the path is read from the operation
  // once the handlers are done.
  auto args = make_object<DownloadStartingArgs>(operation);
  download_starting_.raise(static_cast<ICoreWebView2*>(this), args.get());
  args->then([args, operation, uri, outcome] {
    // A reference into the operation, but the posted task below captures a copy of the string and
    // so writes to the path settled here.
    const std::wstring& path = operation->path();
    // Tested before the file is written, so the record shows whether the download replaces a file.
    const bool existed = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    Engine::get().record("download_starting", {{"uri", to_utf8(uri)},
                                               {"path", to_utf8(path)},
                                               {"existed", existed},
                                               {"cancel", args->cancelled()},
                                               {"handled", args->handled()}});
    // A cancelled download writes no file, does not finish the operation and records no
    // download_state.
    if (args->cancelled()) return;
    // As the engine does: the file appears at the path the host said when the download ends
    // (it is written to a temporary name until then), over what is there.
    Engine::get().post([operation, outcome, path] {
      // An interrupted download skips the file and reports just its reason through finish.
      if (outcome == COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE) {
        // Share mode 0 locks others out while the file is open, so it must be closed before finish
        // tells the host that the download ended.
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
          DWORD written = 0;
          WriteFile(file, "data", 4, &written, nullptr);
          CloseHandle(file);
        }
      }
      operation->finish(outcome);
      Engine::get().record("download_state", {{"path", to_utf8(operation->path())},
                                              {"reason", static_cast<int>(outcome)}});
    });
  });
}

void View::play_new_window(std::wstring uri, bool user) {
  if (closed_) return;
  auto args = make_object<NewWindowArgs>(uri, user);
  new_window_requested_.raise(static_cast<ICoreWebView2*>(this), args.get());
  // No window is opened here; the record shows whether the handlers took the request over or
  // supplied a window.
  args->then([args, uri, user] {
    Engine::get().record("new_window", {{"uri", to_utf8(uri)},
                                        {"user", user},
                                        {"handled", args->handled()},
                                        {"new_window_set", args->new_window_set()}});
  });
}

namespace {

// A name under .localhost, which the engine resolves to this machine without asking DNS (the
// shell's local origin is one): whatever listens there answers a request the engine sends to
// the network. Plain localhost is the tests' service.
bool loopback_name(const std::wstring& uri) {
  const auto scheme_end = uri.find(L"://");
  if (scheme_end == std::wstring::npos) return false;
  std::wstring host = uri.substr(scheme_end + 3);
  host = host.substr(0, host.find_first_of(L"/:?#"));
  for (auto& c : host) c = static_cast<wchar_t>(towlower(c));
  // The leading dot is what keeps plain localhost out.
  return host.ends_with(L".localhost");
}

}  // namespace

void View::play_request(std::wstring uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                        std::function<void()> then, RequestOrigin origin) {
  // One matching filter is enough, and several matches still raise a single event. A filter must
  // agree on address, context, source kind and nesting to count.
  bool filtered = false;
  for (const Filter& filter : filters_) {
    if (!matches_filter(filter.uri, uri)) continue;
    if (filter.context != COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL && filter.context != context) {
      continue;
    }
    // The kinds are bit flags: a filter for several kinds needs to share just one bit with the
    // request's kind.
    if ((filter.kinds & origin.kind) == 0) continue;
    if (filter.main_frame_only && origin.cross_origin_nested) continue;
    filtered = true;
  }
  const Json from = {{"source_kind", static_cast<std::uint32_t>(origin.kind)},
                     {"cross_origin_nested", origin.cross_origin_nested}};
  // Left to the network: for a loopback name, to whatever listens on this machine.
  const auto escape = [uri, from] {
    // Only recorded; nothing is sent from here. A test can thus see a local address that the host
    // failed to answer.
    if (loopback_name(uri))
      Engine::get().record("escaped", {{"uri", to_utf8(uri)}, {"from", from}});
  };
  if (!filtered) {
    Engine::get().record("request", {{"uri", to_utf8(uri)}, {"filtered", false}, {"from", from}});
    escape();
    // Posted rather than called, so the continuation gets a turn of its own. It may be empty for a
    // request that nothing waits on.
    if (then) Engine::get().post(std::move(then));
    return;
  }
  auto request = make_object<WebResourceRequest>(uri, L"GET", origin.headers);
  auto args = make_object<WebResourceRequestedArgs>(request, context, origin.kind);
  web_resource_requested_.raise(static_cast<ICoreWebView2*>(this), args.get());
  // The continuation moves into the callback, so a handler that holds a deferral also holds back
  // the commit or frame load behind it. The response is described first, and the continuation then
  // runs directly, without another post.
  args->then([args, uri, from, escape, then = std::move(then)] {
    Engine::get().record("request", {{"uri", to_utf8(uri)},
                                     {"filtered", true},
                                     {"from", from},
                                     {"response", args->describe_response()}});
    // No response from the handlers: the engine fetches it.
    if (!args->responded()) escape();
    if (then) then();
  });
}

void View::play_process_failure(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  auto args = make_object<ProcessFailedArgs>(kind);
  // After the browser process exits the web view is gone: later calls fail.
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
    // Set before the handlers run, so calls they make on the view, such as Navigate, already fail
    // with kClosed.
    closed_ = true;
    browser_process_failed();
  }
  // The top document's renderer took the document, and its frames, with it.
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) {
    top_shown_.reset();
    // Emptied before the Destroyed handlers run. The view itself stays open and keeps source_, so
    // the host can recover with Reload.
    destroy_frames(std::exchange(frames_, {}), "render_process_exited");
  }
  // Raised after the state has changed, so the handlers find the view as the failure left it.
  process_failed_.raise(static_cast<ICoreWebView2*>(this), args.get());
  Engine::get().record("process_failed", {{"kind", static_cast<int>(kind)}});
}

HRESULT View::OpenDevToolsWindow() {
  STANDIN_ENTER("ICoreWebView2::OpenDevToolsWindow");
  if (closed_) return kClosed;
  // The engine opens nothing while the developer tools are switched off.
  Engine::get().record("devtools_opened", {{"allowed", settings_->AreDevToolsEnabled_ != FALSE}});
  return S_OK;
}

HRESULT View::CallDevToolsProtocolMethod(
    LPCWSTR method, LPCWSTR parameters,
    ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* done) {
  STANDIN_ENTER("ICoreWebView2::CallDevToolsProtocolMethod");
  if (closed_) return kClosed;
  // The parameters must be valid JSON text; an empty string is refused by the parse below.
  if (method == nullptr || parameters == nullptr) return E_INVALIDARG;
  const Json parsed = Json::parse(to_utf8(parameters), nullptr, false);
  if (parsed.is_discarded()) return E_INVALIDARG;
  Engine::get().record("devtools_protocol", {{"method", to_utf8(method)}, {"parameters", parsed}});
  // Without a handler there is nobody to answer, and the call ends with its record.
  if (done != nullptr) {
    auto handler = ComPtr<ICoreWebView2CallDevToolsProtocolMethodCompletedHandler>::retain(done);
    // Page.getFrameTree as of this call; anything else answers an empty result.
    const std::wstring answer = to_wide(
        (std::wstring_view(method) == L"Page.getFrameTree" ? frame_tree() : Json::object()).dump());
    // Posted, so the handler is not invoked before this call has returned to the host.
    Engine::get().post([handler, answer] { handler->Invoke(S_OK, answer.c_str()); });
  }
  return S_OK;
}

namespace {

// Which keys the engine offers the host before the page: any with Ctrl or Alt held and any that
// makes no character; Escape always, Shift never.
bool offered_as_accelerator(UINT key) {
  // Tested first, so Shift is left out even while Ctrl or Alt is held.
  if (key == VK_SHIFT || key == VK_LSHIFT || key == VK_RSHIFT) return false;
  if (key == VK_ESCAPE) return true;
  // A negative state means the high bit is set, that is, the key is down.
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return true;
  // Zero means that the key has no character: F5 is offered, while A, Tab and Enter go to the
  // page.
  return MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) == 0;
}

}  // namespace

void View::play_key(UINT key, int repeats) {
  if (!offered_as_accelerator(key)) {
    Engine::get().record("key_to_page", {{"key", key}});
    return;
  }
  // The engine raises the event for the press, for each repeat of a key held down (WasKeyDown
  // set) and for the release; with Alt held they are system keys, as their window messages
  // are. In windowed hosting the browser waits for the handler: it is input-synchronous.
  const bool alt = GetKeyState(VK_MENU) < 0;
  // Alt is read once before the events, so a press and its release have matching kinds even if a
  // handler changes the keyboard state.
  const auto down =
      alt ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN : COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN;
  const auto up =
      alt ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP : COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP;
  struct Press {
    COREWEBVIEW2_KEY_EVENT_KIND kind;
    const char* name;
    bool repeat;
  };
  std::vector<Press> presses{{down, "down", false}};
  // With repeats 2 the list is down, two repeated downs and up, four events; with 0 it is down and
  // up.
  for (int i = 0; i < repeats; ++i) presses.push_back({down, "down", true});
  presses.push_back({up, "up", false});
  for (const auto& [kind, name, repeat] : presses) {
    auto args = make_object<AcceleratorKeyArgs>(key, kind, repeat);
    // Asked before the raise, because a handler may remove itself while it runs.
    const bool listened = !accelerator_keys_.empty();
    // Set right before the raise and cleared right after it, so the restriction covers the
    // handlers' run and not the recording.
    Engine::get().set_input_synchronous("ICoreWebView2AcceleratorKeyPressedEventArgs::");
    // The sender is the controller, not the view, since the host registers for this event on the
    // controller.
    accelerator_keys_.raise(controller_, args.get());
    Engine::get().set_input_synchronous({});
    Engine::get().record("accelerator_key", {{"key", key},
                                             {"kind", name},
                                             {"repeat", repeat},
                                             {"listened", listened},
                                             {"handled", args->handled()}});
  }
}

Json focused_window() {
  // GetFocus sees only windows of the calling thread's message queue; focus held elsewhere is
  // reported as "none".
  const HWND focused = GetFocus();
  if (focused == nullptr) return {{"window", "none"}};
  // A window without the child style counts as the host's top-level window and is reported without
  // its text.
  if ((GetWindowLongW(focused, GWL_STYLE) & WS_CHILD) == 0) return {{"window", "host"}};
  // Zeroed buffers give empty strings if a call fails. Longer names are cut to 63 characters for
  // the class and 127 for the text.
  wchar_t class_name[64] = {};
  wchar_t text[128] = {};
  GetClassNameW(focused, class_name, 64);
  GetWindowTextW(focused, text, 128);
  return {{"window", to_utf8(class_name)}, {"text", to_utf8(text)}};
}

void View::play_tab_out(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  if (closed_) return;
  // The focus has not moved yet while the handlers run. Not modelled: the default action of
  // an unhandled event (the next tab stop child window of the host, else the page's first or
  // last element again); the focus stays in the page.
  auto args = make_object<MoveFocusRequestedArgs>(reason);
  const bool listened = !move_focus_requests_.empty();
  move_focus_requests_.raise(controller_, args.get());
  // focused_window runs after the handlers, so the record shows where a handler moved the focus.
  Engine::get().record("move_focus_requested", {{"reason", static_cast<int>(reason)},
                                                {"listened", listened},
                                                {"handled", args->handled()},
                                                {"focus", focused_window()}});
}

// ---- Controller ----

void* Controller::find(REFIID iid) {
  return IsEqualIID(iid, IID_ICoreWebView2Controller) ? static_cast<ICoreWebView2Controller*>(this)
                                                      : nullptr;
}
HRESULT Controller::get_IsVisible(BOOL* value) {
  STANDIN_ENTER("ICoreWebView2Controller::get_IsVisible");
  if (value == nullptr) return E_POINTER;
  *value = visible_;
  return S_OK;
}
HRESULT Controller::put_IsVisible(BOOL value) {
  STANDIN_ENTER("ICoreWebView2Controller::put_IsVisible");
  // Changes are refused after closing, while the getters go on answering with the last values.
  // put_Bounds follows the same rule.
  if (view_->closed()) return kClosed;
  visible_ = value;
  Engine::get().record("visible", {{"value", value != FALSE}});
  return S_OK;
}
HRESULT Controller::get_Bounds(RECT* value) {
  STANDIN_ENTER("ICoreWebView2Controller::get_Bounds");
  if (value == nullptr) return E_POINTER;
  *value = bounds_;
  return S_OK;
}
HRESULT Controller::put_Bounds(RECT value) {
  STANDIN_ENTER("ICoreWebView2Controller::put_Bounds");
  if (view_->closed()) return kClosed;
  bounds_ = value;
  // Recorded as the four edges, not as a position with width and height.
  Engine::get().record("bounds", {{"rect", {value.left, value.top, value.right, value.bottom}}});
  return S_OK;
}
HRESULT Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  STANDIN_ENTER("ICoreWebView2Controller::MoveFocus");
  if (view_->closed()) return kClosed;
  Engine::get().record("move_focus", {{"reason", static_cast<int>(reason)}});
  // The engine's window takes the focus from the host's other windows; the host window stands
  // for it here.
  if (const HWND focused = GetFocus(); focused != nullptr && IsChild(parent_, focused)) {
    // Reached only when a window below the parent has the focus. If the parent itself, another
    // window or none has it, nothing moves.
    SetFocus(parent_);
  }
  return S_OK;
}
HRESULT Controller::get_ParentWindow(HWND* value) {
  STANDIN_ENTER("ICoreWebView2Controller::get_ParentWindow");
  if (value == nullptr) return E_POINTER;
  *value = parent_;
  return S_OK;
}
HRESULT Controller::put_ParentWindow(HWND value) {
  STANDIN_ENTER("ICoreWebView2Controller::put_ParentWindow");
  // Later MoveFocus calls test and focus this new parent.
  parent_ = value;
  Engine::get().record("parent_window", {{"set", value != nullptr}});
  return S_OK;
}
HRESULT Controller::NotifyParentWindowPositionChanged() {
  STANDIN_ENTER("ICoreWebView2Controller::NotifyParentWindowPositionChanged");
  Engine::get().record("parent_moved");
  return S_OK;
}
HRESULT Controller::Close() {
  STANDIN_ENTER("ICoreWebView2Controller::Close");
  // Recorded before the close, so "already" tells a repeated Close from the first. Both return
  // S_OK.
  Engine::get().record("close", {{"already", view_->closed()}});
  view_->close();
  return S_OK;
}
HRESULT Controller::add_AcceleratorKeyPressed(
    ICoreWebView2AcceleratorKeyPressedEventHandler* handler, EventRegistrationToken* token) {
  STANDIN_ENTER("ICoreWebView2Controller::add_AcceleratorKeyPressed");
  // The list lives in the view because play_key raises it there; play_tab_out does the same for
  // the focus event.
  return view_->accelerator_keys_.add(handler, token);
}
HRESULT Controller::remove_AcceleratorKeyPressed(EventRegistrationToken token) {
  STANDIN_ENTER("ICoreWebView2Controller::remove_AcceleratorKeyPressed");
  return view_->accelerator_keys_.remove(token);
}
HRESULT Controller::add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* handler,
                                           EventRegistrationToken* token) {
  STANDIN_ENTER("ICoreWebView2Controller::add_MoveFocusRequested");
  return view_->move_focus_requests_.add(handler, token);
}
HRESULT Controller::remove_MoveFocusRequested(EventRegistrationToken token) {
  STANDIN_ENTER("ICoreWebView2Controller::remove_MoveFocusRequested");
  return view_->move_focus_requests_.remove(token);
}
HRESULT Controller::get_CoreWebView2(ICoreWebView2** value) {
  STANDIN_ENTER("ICoreWebView2Controller::get_CoreWebView2");
  // After closing, the call still succeeds but hands out null, so the host must test the pointer
  // as well as the result.
  if (value == nullptr) return E_POINTER;
  *value = view_->closed() ? nullptr : static_cast<ICoreWebView2*>(view_.get());
  if (*value) (*value)->AddRef();
  return S_OK;
}

}  // namespace velmo::standin
