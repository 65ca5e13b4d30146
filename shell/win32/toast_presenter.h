// Windows toasts through the Windows Runtime (XmlDocument, ToastNotification,
// ToastNotificationManager). Every failure is swallowed: the page has had its answer already.
#pragma once

#include "notify/toast_presenter.h"

namespace velmo::shell::win32 {

class WinRtToastPresenter final : public notify::ToastPresenter {
 public:
  // Runs on the presenter pool's threads, never on the window's.
  std::expected<void, std::string> present(const notify::ToastRequest& request) override;
};

}  // namespace velmo::shell::win32
