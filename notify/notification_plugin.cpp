/*
 * Answers the page's notification commands: the two permission commands get constant replies,
 * while "notify" parses its options, looks up the executable's path and hands a toast request to
 * the presenter pool. The reply to "notify" says that the request was taken, not that a toast
 * appeared. Bad options or a failed path lookup are answered with their error text, and nothing is
 * queued.
 */
#include "notify/notification_plugin.h"

#include <utility>

#include "notify/notification_options.h"
#include "notify/page_script.h"

namespace velmo::notify {

NotificationPlugin::NotificationPlugin(ProductIdentity identity,
                                       std::shared_ptr<ToastPresenter> presenter,
                                       ExecutablePathSource executable_path, PoolLimits limits)
    : identity_(std::move(identity)),
      executable_path_(std::move(executable_path)),
      // Pages behave as on Windows on every platform: no native call at start-up.
      page_script_(notification_page_script(/*windows=*/true)),
      pool_(
          std::move(presenter),
          [identity = identity_](std::size_t count, const ToastRequest& newest) {
            // The lambda holds its own copy of the identity, so the pool's workers do not reach
            // into the plug-in's members.
            return make_summary_request(count, identity, newest);
          },
          limits) {}

bool NotificationPlugin::handle(shell::CommandRequest request, shell::Responder respond) {
  if (request.command == "notify") {
    notify(std::move(request), respond);
  } else if (request.command == "request_permission") {
    respond(shell::Json("granted"));
  } else if (request.command == "is_permission_granted") {
    respond(shell::Json(true));
  } else {
    // An unknown command gets no reply here; false tells the caller that the responder was not
    // used.
    return false;
  }
  return true;
}

bool NotificationPlugin::answers_at_once(std::string_view command) const {
  return command == "request_permission" || command == "is_permission_granted";
}

void NotificationPlugin::notify(shell::CommandRequest request, const shell::Responder& respond) {
  const auto options = read_notification_options(std::move(request.args), request.duplicate_key);
  if (!options) return respond(std::unexpected(options.error()));
  const auto executable = executable_path_();
  if (!executable) return respond(std::unexpected(executable.error()));
  // A full queue puts the toast into the overflow summary; the page is answered the same.
  (void)pool_.submit(make_toast_request(*options, identity_, *executable));
  respond(shell::Json(nullptr));
}

}  // namespace velmo::notify
