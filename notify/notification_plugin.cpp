#include "notify/notification_plugin.h"

#include <limits>
#include <utility>

#include "notify/notification_options.h"
#include "notify/page_script.h"

namespace velmo::notify {
namespace {

constexpr std::size_t kMaxChannelName = 128;

}  // namespace

NotificationPlugin::NotificationPlugin(ProductIdentity identity,
                                       std::shared_ptr<NotificationPresenter> presenter,
                                       ExecutablePathSource executable_path, PoolLimits limits)
    : identity_(std::move(identity)),
      executable_path_(std::move(executable_path)),
      // Pages behave as on Windows on every platform: no native call at start-up.
      page_script_(notification_page_script(/*windows=*/true)),
      presenter_(std::move(presenter)),
      pool_(
          presenter_,
          [identity = identity_](std::size_t count, const NotificationRequest& newest) {
            return make_summary_request(count, identity, newest);
          },
          limits) {
  presenter_->set_activation_sink([this](const ClickTarget& target, std::string token) {
    activated(target, std::move(token));
  });
}

NotificationPlugin::~NotificationPlugin() {
  // The presenter may outlive the plug-in (the shell's download notices use it too).
  presenter_->set_activation_sink({});
}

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

void NotificationPlugin::attach(std::shared_ptr<shell::PluginHost> host) {
  const std::scoped_lock lock(host_mutex_);
  host_ = std::move(host);
}

std::shared_ptr<shell::PluginHost> NotificationPlugin::host() {
  const std::scoped_lock lock(host_mutex_);
  return host_;
}

// The optional "channel" and "handler" arguments: where the page hears of a click. Without a
// channel the notification still brings its window forward when activated.
std::expected<std::optional<ClickTarget>, std::string> NotificationPlugin::click_target(
    const shell::CommandRequest& request) {
  const auto& args = request.args;
  ClickTarget target{.webview = request.webview_label, .channel = std::nullopt, .handler = 0};
  const auto channel = args.find("channel");
  if (channel == args.end() || channel->is_null()) return target;
  if (!channel->is_string() || channel->get_ref<const std::string&>().empty() ||
      channel->get_ref<const std::string&>().size() > kMaxChannelName) {
    return std::unexpected("invalid args `channel` for command `notify`: a name of 1 to " +
                           std::to_string(kMaxChannelName) + " characters expected");
  }
  const auto handler = args.find("handler");
  if (handler == args.end() || !handler->is_number_integer() || handler->get<std::int64_t>() < 0 ||
      handler->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
    return std::unexpected(
        "invalid args `handler` for command `notify`: a callback id expected with a channel");
  }
  target.channel = channel->get<std::string>();
  target.handler = handler->get<std::int64_t>();
  const auto host = this->host();
  if (!host) return target;
  if (auto refused = host->open_channel(target.webview, *target.channel, request.origin)) {
    return std::unexpected("command notify: " + *refused);
  }
  return target;
}

void NotificationPlugin::notify(shell::CommandRequest request, const shell::Responder& respond) {
  // The options are checked first, so that a refused call opens no channel.
  const auto options = read_notification_options(request.args, request.duplicate_key);
  if (!options) return respond(std::unexpected(options.error()));
  auto click = click_target(request);
  if (!click) return respond(std::unexpected(click.error()));
  const auto executable = executable_path_();
  if (!executable) return respond(std::unexpected(executable.error()));
  auto notification = make_notification_request(*options, identity_, *executable);
  notification.click = std::move(*click);
  // In a burst older notifications may go into the overflow summary; the page is answered
  // the same.
  pool_.submit(std::move(notification));
  respond(shell::Json(nullptr));
}

void NotificationPlugin::activated(const ClickTarget& target, std::string activation_token) {
  const auto host = this->host();
  if (!host) return;
  // The page first, so that its click handler has run or is queued when the window shows.
  // A page that went away (its channel closed with it) gets nothing; the window still comes.
  if (target.channel) {
    (void)host->call_back(target.webview, *target.channel, target.handler,
                          shell::Json{{"event", "click"}});
  }
  host->present_window(target.webview, std::move(activation_token));
}

}  // namespace velmo::notify
