/*
 * Takes the command calls that the page and its frames post, has the engine confirm the caller's
 * origin, passes the call to the bridge and posts the answer back. A call runs through `receive`,
 * `with_engine_origin`, `dispatch` and `answer`, partly in later callbacks. Its `ReplyTarget`
 * keeps the frame and document number from the moment it arrived; if that number has changed by
 * the time of the answer, the answer is dropped. Callbacks hold a weak lease and look up the
 * receiver and the frame again, as both may be gone by then.
 */
#include "shell/win32/call_receiver.h"

#include <memory>
#include <optional>

#include "shell/bridge/answer_text.h"
#include "shell/policy/log_address.h"
#include "shell/win32/call_message.h"
#include "shell/win32/engine_origin.h"
#include "shell/win32/main_thread.h"
#include "shell/win32/wide_text.h"
#include "support/log/log.h"

namespace velmo::shell::win32 {
namespace {

using Json = nlohmann::json;

}  // namespace

CallReceiver::CallReceiver(Setup setup) : setup_(std::move(setup)) {}

CallReceiver::~CallReceiver() {
  // Revoked first, so that a handler that runs while the frames are let go finds no receiver.
  lease_.revoke();
  detach();
}

void CallReceiver::attach(ICoreWebView2* view, EventRegistrations& events) {
  view_ = ComPtr<ICoreWebView2>::retain(view);
  // Command calls of the top document; its address comes from the engine.
  events.keep(on_event(
      view, &ICoreWebView2::add_WebMessageReceived, &ICoreWebView2::remove_WebMessageReceived,
      IID_ICoreWebView2WebMessageReceivedEventHandler,
      [owner = lease_.weak()](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        CallReceiver* self = owner.get();
        if (!self || !args) return S_OK;
        // Told of each message from the top document, before it is read, so also of one that is
        // refused or ignored.
        if (self->setup_.top_document_heard) self->setup_.top_document_heard();
        // Frame 0 stands for the top document, so a watched frame must never get that number.
        self->receive(args, {.frame = 0, .document = self->top_document_});
        return S_OK;
      }));
  // Command calls of frames: each frame's messages with the frame's own document address.
  if (auto view4 = query<ICoreWebView2_4>(view, IID_ICoreWebView2_4)) {
    // Without this interface no frame is watched.
    events.keep(
        on_event(view4.get(), &ICoreWebView2_4::add_FrameCreated,
                 &ICoreWebView2_4::remove_FrameCreated, IID_ICoreWebView2FrameCreatedEventHandler,
                 [owner = lease_.weak()](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) {
                   ComPtr<ICoreWebView2Frame> frame;
                   CallReceiver* self = owner.get();
                   if (self && args && SUCCEEDED(args->get_Frame(frame.put())) && frame) {
                     self->watch_frame(frame.get());
                   }
                   return S_OK;
                 }));
  }
}

// The lease stays valid here: an answer still on its way finds neither view nor frame and is
// dropped.
void CallReceiver::detach() {
  frames_.clear();
  top_origin_ = {};
  view_.reset();
}

void CallReceiver::new_top_document() {
  // The frames go with the old top document even before the engine reports them destroyed
  // (it may do so after the new document's ContentLoading): no answer reaches them either.
  drop_answers();
}

void CallReceiver::drop_answers() {
  // A call that arrived under number 4 gets no answer once the number is 5. The confirmed origin
  // is tied to the number too, so the next call has its origin checked anew.
  ++top_document_;
  for (auto& [id, frame] : frames_) ++frame.document;
}

void CallReceiver::watch_frame(ICoreWebView2Frame* frame) {
  auto frame2 = query<ICoreWebView2Frame2>(frame, IID_ICoreWebView2Frame2);
  // A frame without this interface cannot be heard, so it is not kept.
  if (!frame2) return;
  // Numbers are not used again, so a late handler of a forgotten frame cannot reach a newer one.
  const std::uint64_t id = next_frame_++;
  WatchedFrame watched;
  watched.frame = frame2;
  // The handlers name the frame by its number: the frame holds them, and they must not hold
  // it in turn.
  const auto owner = lease_.weak();
  if (auto message = on_event(
          frame2.get(), &ICoreWebView2Frame2::add_WebMessageReceived,
          &ICoreWebView2Frame2::remove_WebMessageReceived,
          IID_ICoreWebView2FrameWebMessageReceivedEventHandler,
          [owner, id](ICoreWebView2Frame*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            CallReceiver* self = owner.get();
            if (!self || !args) return S_OK;
            const auto found = self->frames_.find(id);
            if (found == self->frames_.end()) return S_OK;
            self->receive(args, {.frame = id, .document = found->second.document});
            return S_OK;
          })) {
    watched.message = std::move(*message);
  }
  if (auto content =
          on_event(frame2.get(), &ICoreWebView2Frame2::add_ContentLoading,
                   &ICoreWebView2Frame2::remove_ContentLoading,
                   IID_ICoreWebView2FrameContentLoadingEventHandler,
                   [owner, id](ICoreWebView2Frame*, ICoreWebView2ContentLoadingEventArgs*) {
                     CallReceiver* self = owner.get();
                     if (!self) return S_OK;
                     if (auto found = self->frames_.find(id); found != self->frames_.end()) {
                       // The frame loads another document: answers to the old one's calls and its
                       // confirmed origin no longer count.
                       ++found->second.document;
                     }
                     return S_OK;
                   })) {
    watched.content = std::move(*content);
  }
  if (auto destroyed = on_event(
          frame2.get(), &ICoreWebView2Frame::add_Destroyed, &ICoreWebView2Frame::remove_Destroyed,
          IID_ICoreWebView2FrameDestroyedEventHandler, [owner, id](ICoreWebView2Frame*, IUnknown*) {
            CallReceiver* self = owner.get();
            if (!self) return S_OK;
            auto found = self->frames_.find(id);
            if (found == self->frames_.end()) return S_OK;
            ++found->second.document;  // answers to its calls go nowhere from now on
            found->second.message.remove();
            found->second.content.remove();
            // This handler is running: it is removed, and the frame let go, after it returned.
            post_to_main_thread([owner, id] {
              if (CallReceiver* later = owner.get()) later->forget_frame(id);
            });
            return S_OK;
          })) {
    watched.destroyed = std::move(*destroyed);
  }
  // Added even if a registration above failed; the handlers pass over a number that is not in the
  // table.
  frames_.emplace(id, std::move(watched));
}

void CallReceiver::forget_frame(std::uint64_t id) { frames_.erase(id); }

void CallReceiver::receive(ICoreWebView2WebMessageReceivedEventArgs* args, ReplyTarget target) {
  LPWSTR raw_message = nullptr;
  LPWSTR raw_source = nullptr;
  // The message was not posted as a string, so it is no call and gets no answer.
  if (FAILED(args->TryGetWebMessageAsString(&raw_message))) return;
  const std::wstring message = take(raw_message);
  args->get_Source(&raw_source);
  const std::wstring source = take(raw_source);

  auto call = read_call_message(message);
  if (!call) {
    if (!call.error().id) return;  // not the bridge's own message: nobody to answer
    log::warning(call.error().text + " (" + std::to_string(message.size()) + " characters from " +
                 address_for_log(to_utf8(source)) + ")");
    // A refused call with id 7 is answered {"id": 7, "ok": false, "error": ...} at once, with no
    // origin check, and does not reach the bridge.
    const Json refusal{{"id", *call.error().id}, {"ok", false}, {"error", call.error().text}};
    answer(target, to_wide(answer_text(refusal)));
    return;
  }
  // Shared, so that copies of the callback below refer to one call. The callback moves the call
  // out, so it must run only once.
  auto bridge_call = std::make_shared<BridgeCall>(BridgeCall{
      .key = std::move(call->key),
      .identifier = std::move(call->identifier),
      .args_text = std::move(call->args),
      .window_label = setup_.label,
      .webview_label = setup_.label,
      .origin = {},
  });
  with_engine_origin(
      target, source,
      [owner = lease_.weak(), target, id = std::move(call->id), bridge_call](std::string origin) {
        CallReceiver* self = owner.get();
        if (!self) return;
        bridge_call->origin = std::move(origin);
        self->dispatch(target, id, std::move(*bridge_call));
      });
}

CallReceiver::OriginCheck* CallReceiver::origin_check(ReplyTarget target) {
  // The pointer holds only while the frame is in the table; a later callback has to ask again.
  if (target.frame == 0) return &top_origin_;
  const auto found = frames_.find(target.frame);
  return found == frames_.end() ? nullptr : &found->second.origin;
}

void CallReceiver::with_engine_origin(ReplyTarget target, const std::wstring& source,
                                      std::function<void(std::string)> then) {
  OriginCheck* check = origin_check(target);
  if (check == nullptr || !view_ || address_origin(source) == "null") {
    // "null" is how an opaque origin is written. It is used when the frame or the view is gone, or
    // when the address itself has no origin to confirm.
    then("null");
    return;
  }
  // The document's origin was confirmed already, and no check of it is under way (answers
  // keep the calls' order).
  if (check->known && check->pending == 0 && check->document == target.document &&
      check->source == source) {
    // If call 1 still waits for its check, call 2 starts a check of its own instead of overtaking
    // it here; once both are back, call 3 takes this short way.
    then(check->origin);
    return;
  }
  std::optional<std::string> frame_name;
  if (target.frame != 0) {
    LPWSTR raw_name = nullptr;
    // `at` finds the frame, since `origin_check` has just found it.
    if (FAILED(frames_.at(target.frame).frame->get_Name(&raw_name))) {
      then("null");
      return;
    }
    frame_name = to_utf8(take(raw_name));
  }
  auto done =
      ComCallback<ICoreWebView2CallDevToolsProtocolMethodCompletedHandler, HRESULT, LPCWSTR>::make(
          IID_ICoreWebView2CallDevToolsProtocolMethodCompletedHandler,
          [owner = lease_.weak(), target, source, frame_name, then](HRESULT result, LPCWSTR tree) {
            // Stays "null" when the request fails or brings no tree, so an origin counts only when
            // the engine gave it.
            std::string origin = "null";
            if (SUCCEEDED(result) && tree != nullptr) {
              // Parsing without exceptions: unreadable text gives a discarded value instead of
              // throwing through the engine's callback.
              origin = engine_origin(Json::parse(to_utf8(tree), nullptr, false), frame_name,
                                     to_utf8(source));
            }
            if (CallReceiver* self = owner.get()) {
              if (OriginCheck* check = self->origin_check(target)) {
                // `detach` resets the top document's check together with its count, so a late
                // reply may have nothing to count down.
                if (check->pending > 0) --check->pending;
                // Stored under the number of the document that called. If another document has
                // loaded since, the numbers differ and its first call is checked itself.
                check->document = target.document;
                check->source = source;
                check->origin = origin;
                check->known = true;
              }
            }
            if (origin == "null" && address_origin(source) != "null") {
              log::debug("the engine does not confirm the calling document's origin (" +
                         address_for_log(to_utf8(source)) + "): it counts as opaque");
            }
            // Called even when the receiver is gone; the callback from `receive` looks for it
            // itself.
            then(std::move(origin));
            return S_OK;
          });
  // Counted before the request, so that calls arriving meanwhile see a check under way; a request
  // that fails to start takes its count back.
  ++check->pending;
  if (FAILED(view_->CallDevToolsProtocolMethod(L"Page.getFrameTree", L"{}", done.get()))) {
    --check->pending;
    then("null");
  }
}

void CallReceiver::dispatch(ReplyTarget target, const Json& id, BridgeCall call) {
  // The answer may come from any thread; it is posted from the main thread, to the document
  // that asked if it is still there.
  auto respond = [owner = lease_.weak(), target, id](CommandResult result) {
    Json answer{{"id", id}, {"ok", result.has_value()}};
    if (result) {
      answer["value"] = std::move(*result);
    } else {
      answer["error"] = result.error();
    }
    // The text is made on the thread that answers; only the look-up of the receiver and the
    // posting wait for the main thread.
    run_on_main_thread([owner, target, text = to_wide(answer_text(answer))] {
      if (CallReceiver* self = owner.get()) self->answer(target, text);
    });
  };
  setup_.bridge->dispatch(std::move(call), std::move(respond));
}

void CallReceiver::answer(ReplyTarget target, const std::wstring& text) {
  if (target.frame == 0) {
    // `view_` is null after `detach`; the number tells whether the document that asked is still
    // the one shown.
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

}  // namespace velmo::shell::win32
