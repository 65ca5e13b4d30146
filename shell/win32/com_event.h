// One subscription to a COM event (WebView2's, a toast's): the handler is made from a callable,
// added with the source's add_X, and removed with its remove_X when the registration goes (or
// remove() is called), once. The registration keeps a reference to the source, so that it can
// be removed from it.
#pragma once

#include <windows.h>
// windows.h first: eventtoken.h needs its types.
#include <eventtoken.h>

#include <expected>
#include <functional>
#include <utility>
#include <vector>

#include "shell/win32/com_callback.h"
#include "shell/win32/com_ptr.h"

namespace velmo::shell::win32 {

class EventRegistration {
 public:
  EventRegistration() = default;
  EventRegistration(EventRegistration&& other) noexcept
      : remove_(std::exchange(other.remove_, nullptr)) {}
  EventRegistration& operator=(EventRegistration&& other) noexcept {
    if (this != &other) {
      remove();
      remove_ = std::exchange(other.remove_, nullptr);
    }
    return *this;
  }
  EventRegistration(const EventRegistration&) = delete;
  EventRegistration& operator=(const EventRegistration&) = delete;
  ~EventRegistration() { remove(); }

  // Removes the handler now; nothing when it was removed already.
  void remove() {
    if (auto removal = std::exchange(remove_, nullptr)) removal();
  }
  explicit operator bool() const { return static_cast<bool>(remove_); }

  // Adds `handler` to `source`'s event; the HRESULT of a failed add_X (nothing to remove then).
  template <typename Source, typename Interface, typename Handler>
  static std::expected<EventRegistration, HRESULT> add(
      Source* source, HRESULT (Interface::*add)(Handler*, EventRegistrationToken*),
      HRESULT (Interface::*remove)(EventRegistrationToken), Handler* handler) {
    Interface* const target = source;
    EventRegistrationToken token{};
    if (target == nullptr) return std::unexpected(E_POINTER);
    if (const HRESULT added = (target->*add)(handler, &token); FAILED(added)) {
      return std::unexpected(added);
    }
    EventRegistration registration;
    registration.remove_ = [held = ComPtr<Interface>::retain(target), remove, token] {
      (held.get()->*remove)(token);
    };
    return registration;
  }

 private:
  std::function<void()> remove_;
};

// The callable object for a handler interface, its arguments read off the interface's Invoke.
template <typename Handler, bool kAgile, typename Invoke = decltype(&Handler::Invoke)>
struct CallableFor;
template <typename Handler, bool kAgile, typename Declaring, typename... Args>
struct CallableFor<Handler, kAgile, HRESULT (Declaring::*)(Args...)> {
  using Type = CallableObject<Handler, kAgile, Args...>;
};

// Subscribes `function` to `source`'s event: `on_event(view, &ICoreWebView2::add_X,
// &ICoreWebView2::remove_X, IID_<handler>, [owner](sender, args) { ...; return S_OK; })`.
// `kAgile`: the source may call the handler on any thread (a Windows Runtime event).
template <bool kAgile = false, typename Source, typename Interface, typename Handler,
          typename Function>
std::expected<EventRegistration, HRESULT> on_event(
    Source* source, HRESULT (Interface::*add)(Handler*, EventRegistrationToken*),
    HRESULT (Interface::*remove)(EventRegistrationToken), const IID& handler_iid,
    Function function) {
  auto handler = CallableFor<Handler, kAgile>::Type::make(handler_iid, std::move(function));
  return EventRegistration::add(source, add, remove, handler.get());
}

// The registrations of one owner that go together (every event of one engine, say); failed
// subscriptions leave nothing in it.
class EventRegistrations {
 public:
  // Keeps a registration that was made; the HRESULT either way.
  HRESULT keep(std::expected<EventRegistration, HRESULT> made) {
    if (!made) return made.error();
    kept_.push_back(std::move(*made));
    return S_OK;
  }
  // Removes every handler, the latest first.
  void clear() {
    while (!kept_.empty()) kept_.pop_back();
  }
  ~EventRegistrations() { clear(); }

 private:
  std::vector<EventRegistration> kept_;
};

}  // namespace velmo::shell::win32
