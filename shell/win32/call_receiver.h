// The bridge's native end on Windows: takes the command calls that the page's transport posts
// as web messages, from the top document and from each frame, with the calling document's
// origin as the engine confirms it, hands them to the command bridge, and posts each answer
// back to the frame that asked while the same document is shown there.
#pragma once

#include <windows.h>
// windows.h first: WebView2.h needs its COM types.
#include <WebView2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/bridge/command_bridge.h"
#include "shell/win32/com_event.h"
#include "shell/win32/com_ptr.h"
#include "support/handle/lease.h"

namespace velmo::shell::win32 {

class CallReceiver {
 public:
  struct Setup {
    std::string label;  // the window's and the web view's label
    CommandBridge* bridge = nullptr;
    // A message of the top document came: its renderer answers.
    std::function<void()> top_document_heard;
  };
  explicit CallReceiver(Setup setup);
  ~CallReceiver();
  CallReceiver(const CallReceiver&) = delete;
  CallReceiver& operator=(const CallReceiver&) = delete;

  // Takes the calls of `view`'s top document and of its frames; the view's handlers go with
  // `events`.
  void attach(ICoreWebView2* view, EventRegistrations& events);
  // The engine goes: its frames go with it, and its documents' calls are not answered.
  void detach();
  // A new top document: answers to calls of the one before, and of its frames, go nowhere.
  void new_top_document();
  // The page died with its renderer: answers to its calls, and its frames', go nowhere.
  void drop_answers();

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
    EventRegistration message;
    EventRegistration content;
    EventRegistration destroyed;
  };

  void receive(ICoreWebView2WebMessageReceivedEventArgs* args, ReplyTarget target);
  // Calls `then` with the calling document's origin as the engine reports it ("null" when it
  // cannot say), at once when known, else once the engine answered.
  void with_engine_origin(ReplyTarget target, const std::wstring& source,
                          std::function<void(std::string)> then);
  OriginCheck* origin_check(ReplyTarget target);
  void dispatch(ReplyTarget target, const nlohmann::json& id, BridgeCall call);
  void answer(ReplyTarget target, const std::wstring& text);
  void watch_frame(ICoreWebView2Frame* frame);
  void forget_frame(std::uint64_t id);

  Setup setup_;
  ComPtr<ICoreWebView2> view_;
  std::uint64_t top_document_ = 0;  // counts the top documents, across engines too
  OriginCheck top_origin_;
  std::map<std::uint64_t, WatchedFrame> frames_;
  std::uint64_t next_frame_ = 1;
  handle::Lease<CallReceiver> lease_{*this};
};

}  // namespace velmo::shell::win32
