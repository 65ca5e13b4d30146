// What the notification plug-in hands to the platform's presenter for one notification.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notify/notification_options.h"

namespace velmo::notify {

// Where the user's activation (a click) of a notification goes: the web view whose page made
// it, and the channel and callback the page named to hear of it (none: the window is only
// brought to the front).
struct ClickTarget {
  std::string webview;
  std::optional<std::string> channel;
  std::int64_t handler = 0;
  bool operator==(const ClickTarget&) const = default;
};

// A button on a notice of the shell's own (a download's Open, say); a page's notifications
// carry none. `run` is called on whichever thread the desktop reports the choice on. A platform
// whose presenter shows no buttons leaves them out.
struct NotificationAction {
  std::string key;  // unique within its notification
  std::string label;
  std::function<void()> run;
};

struct NotificationRequest {
  std::string title;
  std::optional<std::string> body;
  std::optional<std::string> icon;
  std::optional<std::string> sound;
  // The identity the notification is sent under where the platform asks for one (Windows:
  // the application user model identifier); none for a development build (the presenter then
  // uses a borrowed identity).
  std::optional<std::string> sender_id;
  // None: activating the notification does nothing.
  std::optional<ClickTarget> click;
  std::vector<NotificationAction> actions;
};

struct ProductIdentity {
  std::string product_name;    // the title when the page gives none
  std::string application_id;  // the sender identity
};

// `executable_path` is the running executable's full path. A development build, run from its
// "\target\debug" or "\target\release" output folder, is not registered under the
// application identifier, so it sends without one (Windows paths; compared as text, case
// included).
NotificationRequest make_notification_request(const NotificationOptions& options,
                                              const ProductIdentity& identity,
                                              std::string_view executable_path);

// The one notification that stands for `count` notifications the presenting queue had no room for:
// "N more notifications from <product>", silent, sent under the identity of the newest of them.
// Activating it brings the newest one's window to the front and tells no page: it stands for
// notifications of possibly several pages.
NotificationRequest make_summary_request(std::size_t count, const ProductIdentity& identity,
                                         const NotificationRequest& newest);

}  // namespace velmo::notify
