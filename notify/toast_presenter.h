// Shows one notification on the desktop; one implementation per platform.
#pragma once

#include <expected>
#include <string>

#include "notify/toast_request.h"

namespace velmo::notify {

class ToastPresenter {
 public:
  virtual ~ToastPresenter() = default;
  // Called from the presenter pool's worker threads, possibly from two at once.
  // Blocking here is fine; the page has had its answer already.
  virtual std::expected<void, std::string> present(const ToastRequest& request) = 0;
};

}  // namespace velmo::notify
