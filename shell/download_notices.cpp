/*
 * Turns the end of a download into a desktop notification. Each public method builds a request
 * from the sender's identity, the executable path and the texts of the call, then hands it to the
 * pool, which presents it through a logging wrapper around the caller's presenter. When the pool
 * condenses several notices, it calls back for a summary made from their count and the newest
 * request.
 */
#include "shell/download_notices.h"

#include <utility>

#include "shell/policy/download_notice.h"
#include "support/log/log.h"

namespace velmo::shell {
namespace {

// Writes whether each notice reached the desktop: the pool itself drops the answer.
class LoggedNotices final : public notify::NotificationPresenter {
 public:
  explicit LoggedNotices(std::shared_ptr<notify::NotificationPresenter> presenter)
      : presenter_(std::move(presenter)) {}
  std::expected<void, std::string> present(const notify::NotificationRequest& request) override {
    auto shown = presenter_->present(request);
    if (shown) {
      log::info("download notice '" + request.title + "' shown");
    } else {
      log::warning("download notice '" + request.title + "' not shown: " + shown.error());
    }
    // The result goes on unchanged, so logging does not alter what the pool sees.
    return shown;
  }

 private:
  std::shared_ptr<notify::NotificationPresenter> presenter_;
};

}  // namespace

DownloadNotices::DownloadNotices(std::shared_ptr<notify::NotificationPresenter> presenter,
                                 notify::ProductIdentity identity, std::string executable_path)
    : identity_(std::move(identity)),
      executable_path_(std::move(executable_path)),
      pool_(
          std::make_shared<LoggedNotices>(std::move(presenter)),
          [identity = identity_](std::size_t count, const notify::NotificationRequest& newest) {
            return notify::make_summary_request(count, identity, newest);
          },
          kLimits) {}

void DownloadNotices::saved(std::string_view shown_name, std::string_view folder,
                            std::vector<notify::NotificationAction> actions) {
  pool_.submit(
      download_saved_notice(identity_, executable_path_, shown_name, folder, std::move(actions)));
}

void DownloadNotices::failed(std::string_view shown_name, std::string_view reason) {
  pool_.submit(download_failed_notice(identity_, executable_path_, shown_name, reason));
}

void DownloadNotices::without_name(std::string_view folder) {
  pool_.submit(download_without_name_notice(identity_, executable_path_, folder));
}

}  // namespace velmo::shell
