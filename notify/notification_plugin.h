// The "notification" plug-in: serves "notify", "request_permission" and
// "is_permission_granted", and adds the Notification replacement script to every page. A
// notification whose call named a channel and a callback ("channel", "handler") reports its
// activation to that page: the page's window comes to the front, and the callback gets
// {"event": "click"} while the page that made the notification is still there.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "command/command_group.h"
#include "notify/notification_presenter.h"
#include "notify/notification_request.h"
#include "notify/presenter_pool.h"

namespace velmo::notify {

class NotificationPlugin final : public shell::Plugin {
 public:
  using ExecutablePathSource = std::function<std::expected<std::string, std::string>()>;

  // `executable_path` is asked on every "notify" call; its failure is that call's error.
  // `presenter` is the run's one presenter; the plug-in takes its activations until it goes.
  NotificationPlugin(ProductIdentity identity, std::shared_ptr<NotificationPresenter> presenter,
                     ExecutablePathSource executable_path, PoolLimits limits = {});
  ~NotificationPlugin() override;
  NotificationPlugin(const NotificationPlugin&) = delete;
  NotificationPlugin& operator=(const NotificationPlugin&) = delete;

  std::string name() const override { return "notification"; }
  std::string page_script() const override { return page_script_; }
  bool handle(shell::CommandRequest request, shell::Responder respond) override;
  // The permission answers are constants; "notify" reads the executable's path and stays on
  // the workers.
  bool answers_at_once(std::string_view command) const override;
  void attach(std::shared_ptr<shell::PluginHost> host) override;

  // Requests shown only as part of an overflow summary, because too many waited.
  std::size_t summarised_notifications() const { return pool_.summarised(); }

 private:
  void notify(shell::CommandRequest request, const shell::Responder& respond);
  std::expected<std::optional<ClickTarget>, std::string> click_target(
      const shell::CommandRequest& request);
  void activated(const ClickTarget& target, std::string activation_token);
  std::shared_ptr<shell::PluginHost> host();

  ProductIdentity identity_;
  ExecutablePathSource executable_path_;
  std::string page_script_;
  std::mutex host_mutex_;
  std::shared_ptr<shell::PluginHost> host_;
  std::shared_ptr<NotificationPresenter> presenter_;
  PresenterPool pool_;  // last: its workers and the presenter's reports use the members above
};

}  // namespace velmo::notify
