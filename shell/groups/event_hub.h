// Who listens to which event, and where an emitted event goes. A listener lives in one web
// view and is reached through its frame's channel (see channel_table.h), with the page-side
// callback id it named; the page's bridge calls that callback with the event.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/command_group.h"
#include "shell/groups/channel_table.h"

namespace velmo::shell {

using ListenerId = std::uint32_t;

// Whose events a listener wants, or to whom an event goes: any, or a labelled window or web
// view (a window and its web view bear the same label here).
struct EventTarget {
  enum class Kind { kAny, kAnyLabel, kWindow, kWebview };
  Kind kind = Kind::kAny;
  std::string label;
  bool operator==(const EventTarget&) const = default;
};

// Reads a target argument: a label text, or {"kind": "Any"|"AnyLabel"|"Window"|"Webview"|
// "WebviewWindow", "label": text}. Absent (null) is Any.
std::expected<EventTarget, std::string> read_event_target(const Json& value);

struct Listener {
  std::string event;
  EventTarget target;    // what the listener asked for
  std::string webview;   // where it lives
  std::string channel;   // its frame's channel
  std::int64_t handler;  // the page's callback id
};

struct EmittedEvent {
  std::string event;
  Json payload;
  std::optional<EventTarget> to;  // absent: every listener of the event (emit)
};

// A valid event name: non-empty; letters, digits, "-", "/", ":" and "_".
bool is_event_name(std::string_view name);

class EventHub {
 public:
  // Bounds against a page that listens without end, or emits one large payload to many
  // listeners: every delivery is a copy.
  static constexpr std::size_t kMaxListenersPerWebView = 1024;
  static constexpr std::size_t kMaxEmittedBytes = 8 * 1024 * 1024;

  explicit EventHub(ChannelTable& channels) : channels_(channels) {}

  // The new listener's id; an error when its web view has too many.
  std::expected<ListenerId, std::string> listen(Listener listener);
  // Removes the listener `id` of `event` that lives in `webview`; false when there is none.
  bool unlisten(std::string_view webview, std::string_view event, ListenerId id);
  // Queues the event on the channel of every listener it reaches; returns how many. An error,
  // and nothing queued, when the payload times the listeners reached exceeds kMaxEmittedBytes.
  std::expected<std::size_t, std::string> emit(const EmittedEvent& event);
  void forget(std::string_view webview);
  std::size_t count(std::string_view webview) const;

 private:
  mutable std::mutex mutex_;
  ChannelTable& channels_;
  ListenerId next_id_ = 1;
  std::map<ListenerId, Listener> listeners_;
};

}  // namespace velmo::shell
