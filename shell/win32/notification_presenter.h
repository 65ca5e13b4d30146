// Windows toasts through the Windows Runtime (XmlDocument, ToastNotification,
// ToastNotificationManager). A failed step comes back as an error that names it; the pool in
// front (notify/presenter_pool) drops it, since the page has had its answer already. The toast
// service's own reports of a toast it could not show are logged, the first of the run only
// (toast_watcher.h).
// A toast with a click target reports its activation (the Activated event); the events come
// on the toast service's threads. Each such toast carries a launch argument that names it, so
// that its click in the notification centre (the activator's call) goes the same way.
#pragma once

#include <windows.h>
// windows.h first.
#include <combaseapi.h>

#include <string_view>

#include "notify/notification_presenter.h"
#include "shell/win32/toast_watcher.h"

namespace velmo::shell::win32 {

class WinRtToastPresenter final : public notify::NotificationPresenter {
 public:
  WinRtToastPresenter();
  ~WinRtToastPresenter() override;
  WinRtToastPresenter(const WinRtToastPresenter&) = delete;
  WinRtToastPresenter& operator=(const WinRtToastPresenter&) = delete;

  // Runs on the presenter pool's threads, never on the window's.
  std::expected<void, std::string> present(const notify::NotificationRequest& request) override;

  // The events of the toasts shown; tests subscribe toasts of their own through it.
  ToastWatcher& watcher() { return watcher_; }

  // The notification centre's activation of one of this run's toasts, by its launch argument:
  // the click goes where the toast's own Activated event sends it. False when the argument
  // names no toast this run still keeps; the caller then only brings the window.
  bool activate(std::wstring_view launch_argument) { return watcher_.activate(launch_argument); }

 private:
  // Keeps the multithreaded apartment, where the toasts and their events live, alive between
  // the pool's calls (each of which leaves it again).
  CO_MTA_USAGE_COOKIE mta_usage_ = nullptr;
  ToastWatcher watcher_;
};

}  // namespace velmo::shell::win32
