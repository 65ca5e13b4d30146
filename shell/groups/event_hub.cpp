/*
 * Keeps one table of listeners for all web views and turns an emitted event into one message for
 * each listener it reaches. Emitting counts the matches and checks the total size, builds the
 * messages, and only then pushes them to the channel table. The first two steps share one hold of
 * the lock, so the listeners counted are the ones served. The pushes come after it, with each
 * message holding copies, so listeners may change meanwhile.
 */
#include "shell/groups/event_hub.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velmo::shell {
namespace {

using Kind = EventTarget::Kind;

// Whether an event sent to `to` reaches `listener`: it does when the listener lives in the
// addressed web view, or when the listener asked for events of that label.
bool reaches(const EventTarget& to, const Listener& listener) {
  if (to.kind == Kind::kAny) return true;
  if (listener.webview == to.label) return true;
  // Only labels are compared, not the kinds beyond Any. An event to window "main" reaches a
  // listener in web view "side" that asked for web view "main", but not one in "side" that asked
  // for Any.
  return listener.target.kind != Kind::kAny && listener.target.label == to.label;
}

}  // namespace

std::expected<EventTarget, std::string> read_event_target(const Json& value) {
  if (value.is_null()) return EventTarget{};
  if (value.is_string()) return EventTarget{Kind::kAnyLabel, value.get<std::string>()};
  const std::string shape =
      "a label or an object {\"kind\": \"Any\"|\"AnyLabel\"|\"Window\"|\"Webview\"|"
      "\"WebviewWindow\", \"label\": text}";
  if (!value.is_object()) return std::unexpected("the target must be " + shape);
  const auto kind = value.find("kind");
  if (kind == value.end() || !kind->is_string()) {
    return std::unexpected("the target must be " + shape);
  }
  // "WebviewWindow" becomes kWindow, so the two are the same from here on.
  static constexpr std::array<std::pair<std::string_view, Kind>, 5> kKinds{{
      {"Any", Kind::kAny},
      {"AnyLabel", Kind::kAnyLabel},
      {"Window", Kind::kWindow},
      {"Webview", Kind::kWebview},
      {"WebviewWindow", Kind::kWindow},
  }};
  const auto name = kind->get<std::string>();
  const auto* found = std::ranges::find(kKinds, name, &std::pair<std::string_view, Kind>::first);
  if (found == kKinds.end()) {
    return std::unexpected("unknown target kind \"" + name + "\"; the target must be " + shape);
  }
  // A label given with "Any" is ignored, even one that is not a text.
  if (found->second == Kind::kAny) return EventTarget{};
  const auto label = value.find("label");
  if (label == value.end() || !label->is_string()) {
    return std::unexpected("a target of kind \"" + name + "\" needs a \"label\" text");
  }
  return EventTarget{found->second, label->get<std::string>()};
}

bool is_event_name(std::string_view name) {
  if (name.empty()) return false;
  return std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  });
}

std::expected<ListenerId, std::string> EventHub::listen(Listener listener) {
  const std::scoped_lock lock(mutex_);
  // Counted under the same lock as the insertion, so two calls at once cannot both take the last
  // place. With 1023 held one more is accepted; with 1024 it is refused.
  const auto held = std::ranges::count_if(
      listeners_, [&](const auto& entry) { return entry.second.webview == listener.webview; });
  if (static_cast<std::size_t>(held) >= kMaxListenersPerWebView) {
    return std::unexpected("a page may have at most " + std::to_string(kMaxListenersPerWebView) +
                           " listeners");
  }
  // Ids are drawn from one counter for all web views, so an id alone does not tell whose listener
  // it is; unlisten therefore compares the web view and the event as well.
  const ListenerId id = next_id_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

bool EventHub::unlisten(std::string_view webview, std::string_view event, ListenerId id) {
  const std::scoped_lock lock(mutex_);
  const auto found = listeners_.find(id);
  if (found == listeners_.end() || found->second.webview != webview ||
      found->second.event != event) {
    return false;
  }
  listeners_.erase(found);
  return true;
}

std::expected<std::size_t, std::string> EventHub::emit(const EmittedEvent& event) {
  struct Delivery {
    std::string webview;
    std::string channel;
    Json message;
  };
  // What one delivery costs the receiving page's queue: the payload and the message around it.
  const std::size_t bytes = event.payload.dump().size() + event.event.size() + 64;
  std::vector<Delivery> deliveries;
  {
    const std::scoped_lock lock(mutex_);
    const auto reached = std::ranges::count_if(listeners_, [&](const auto& entry) {
      return entry.second.event == event.event && (!event.to || reaches(*event.to, entry.second));
    });
    // Dividing the bound avoids a product that could overflow. At 1048576 bytes a message the
    // quotient is 8, so eight listeners pass and nine are refused, before any message is built.
    if (static_cast<std::size_t>(reached) > kMaxEmittedBytes / bytes) {
      return std::unexpected("the event's " + std::to_string(bytes) + " bytes to " +
                             std::to_string(reached) + " listeners exceed the bound of " +
                             std::to_string(kMaxEmittedBytes) + " bytes per emit");
    }
    // The condition must stay the same as in the count above, or the size check would cover other
    // listeners than those served. The map is ordered by id, so messages are built in ascending id
    // order.
    for (const auto& [id, listener] : listeners_) {
      if (listener.event != event.event) continue;
      if (event.to && !reaches(*event.to, listener)) continue;
      deliveries.push_back(
          {listener.webview, listener.channel,
           Json{
               {"callback", listener.handler},
               {"payload", Json{{"event", event.event}, {"id", id}, {"payload", event.payload}}}}});
    }
  }
  // Pushed outside the lock: a push may answer a held fetch.
  std::size_t reached = 0;
  for (auto& delivery : deliveries) {
    // False means the channel closed or was not open, and that listener is not counted. A message
    // dropped for lack of room still answers true, so the result counts open channels reached
    // rather than messages queued.
    if (channels_.push(delivery.webview, delivery.channel, std::move(delivery.message), bytes)) {
      ++reached;
    }
  }
  return reached;
}

void EventHub::forget(std::string_view webview) {
  const std::scoped_lock lock(mutex_);
  std::erase_if(listeners_, [&](const auto& entry) { return entry.second.webview == webview; });
}

std::size_t EventHub::count(std::string_view webview) const {
  const std::scoped_lock lock(mutex_);
  return static_cast<std::size_t>(std::ranges::count_if(
      listeners_, [&](const auto& entry) { return entry.second.webview == webview; }));
}

}  // namespace velmo::shell
