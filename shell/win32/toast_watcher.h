// Follows shown toasts through their events. Activated reports the toast's click target;
// Dismissed by the user or the application, and Failed, let the toast go (a toast that timed
// out stays: the user may still activate it from the notification centre); the first failure
// of the process is logged. The toasts kept are bounded: the oldest is let go, unsubscribed.
// The toast service calls the events on its own threads; everything here is thread-safe.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "notify/notification_request.h"
#include "shell/win32/com_ptr.h"
#include "shell/win32/winrt_toast_abi.h"

namespace velmo::shell::win32 {

class ToastWatcher {
 public:
  using Report = std::function<void(const notify::ClickTarget& target)>;
  using Id = std::uint64_t;
  static constexpr std::size_t kMaxWatched = 256;

  explicit ToastWatcher(Report report);
  // Unsubscribes from every toast still kept; events that arrive later do nothing.
  ~ToastWatcher();
  ToastWatcher(const ToastWatcher&) = delete;
  ToastWatcher& operator=(const ToastWatcher&) = delete;

  // Subscribes to the toast's three events before it is shown; the HRESULT of the first
  // subscription that failed (nothing stays subscribed then).
  HRESULT watch(abi::IToastNotification* toast, notify::ClickTarget target, Id& id);
  // Lets a toast go that was never shown.
  void forget(Id id);
  std::size_t watched() const;
  // Failures reported by the toast service since the start.
  std::size_t failures() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace velmo::shell::win32
