// Follows shown toasts through their events. Activated reports the toast's click target;
// Dismissed by the user or the application, and Failed, let the toast go (a toast that timed
// out stays: the user may still activate it from the notification centre); the first failure
// of the process is logged. The toasts kept are bounded: the oldest is let go, unsubscribed.
// The toast service calls the events on its own threads; everything here is thread-safe.
// Each toast's launch argument names it for the notification centre's activator: this run's
// token (random, so a toast of an earlier run names no toast of this one) and the toast's id.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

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

  // An id for a toast about to be made, so that its launch argument can go into its XML.
  Id reserve();
  // The launch argument that names the toast `id` of this run.
  std::string launch_argument(Id id) const;
  // Subscribes to the toast's three events before it is shown; the HRESULT of the first
  // subscription that failed (nothing stays subscribed then). The first form reserves the id.
  HRESULT watch(abi::IToastNotification* toast, notify::ClickTarget target, Id& id);
  HRESULT watch_reserved(abi::IToastNotification* toast, notify::ClickTarget target, Id id);
  // An activation from the notification centre with the toast's launch argument: reports the
  // click as the toast's own Activated event does, when it names a toast still kept; false
  // for anything else (another run's toast, one let go, arguments not of this form).
  bool activate(std::wstring_view launch_argument);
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
