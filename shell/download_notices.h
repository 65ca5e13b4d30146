// The desktop notifications that tell how a window's download ended, for every backend: sent
// under the application's identity through the run's one notification presenter, from a short
// queue of their own (a page that starts downloads in bulk gets a summary), each logged as shown
// or not. Any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "notify/notification_presenter.h"
#include "notify/notification_request.h"
#include "notify/presenter_pool.h"

namespace velmo::shell {

class DownloadNotices {
 public:
  // At most this many notices wait for the presenter; the rest become one summary.
  static constexpr notify::PoolLimits kLimits{.threads = 1, .max_waiting = 8};

  // `executable_path` decides the sender's identity as for a page's notification.
  DownloadNotices(std::shared_ptr<notify::NotificationPresenter> presenter,
                  notify::ProductIdentity identity, std::string executable_path);
  DownloadNotices(const DownloadNotices&) = delete;
  DownloadNotices& operator=(const DownloadNotices&) = delete;

  // The file `shown_name` is in `folder`; `actions` open it or show it where the platform can.
  void saved(std::string_view shown_name, std::string_view folder,
             std::vector<notify::NotificationAction> actions = {});
  void failed(std::string_view shown_name, std::string_view reason);
  // No free name for the file in `folder`: it was not downloaded.
  void without_name(std::string_view folder);

 private:
  notify::ProductIdentity identity_;
  std::string executable_path_;
  notify::PresenterPool pool_;  // last: its thread ends before the rest goes
};

}  // namespace velmo::shell
