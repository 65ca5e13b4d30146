/*
 * Builds presenter requests, either from one page call's options or as a summary standing for
 * several. The sender identity is decided from the executable's folder, and a summary copies it
 * from the newest request.
 */
#include "notify/notification_request.h"

#include <array>
#include <string>

namespace velmo::notify {
namespace {

std::string_view containing_folder(std::string_view path) {
  // Cuts at the last separator of either kind: "C:\a\target\debug\b.exe" gives
  // "C:\a\target\debug", and a bare file name gives an empty folder, which matches no build
  // folder.
  const auto cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}

bool is_development_folder(std::string_view folder) {
  constexpr std::array<std::string_view, 2> kBuildFolders{"\\target\\debug", "\\target\\release"};
  for (const auto suffix : kBuildFolders) {
    // The suffix's leading backslash keeps "C:\mytarget\debug" from matching.
    if (folder.ends_with(suffix)) return true;
  }
  return false;
}

}  // namespace

NotificationRequest make_notification_request(const NotificationOptions& options,
                                              const ProductIdentity& identity,
                                              std::string_view executable_path) {
  NotificationRequest request;
  // Only an absent title falls back; an empty one stays empty.
  request.title = options.title.value_or(identity.product_name);
  request.body = options.body;
  request.icon = options.icon;
  request.sound = options.sound;
  if (!is_development_folder(containing_folder(executable_path))) {
    request.sender_id = identity.application_id;
  }
  // The click target is still unset here; NotificationPlugin::notify adds it before submitting.
  return request;
}

NotificationRequest make_summary_request(std::size_t count, const ProductIdentity& identity,
                                         const NotificationRequest& newest) {
  NotificationRequest request;
  request.title = std::to_string(count) +
                  (count == 1 ? " more notification from " : " more notifications from ") +
                  identity.product_name;
  request.sender_id = newest.sender_id;
  // Without a channel NotificationPlugin::activated makes no callback, so the handler 0 goes
  // unread.
  if (newest.click)
    request.click =
        ClickTarget{.webview = newest.click->webview, .channel = std::nullopt, .handler = 0};
  return request;
}

}  // namespace velmo::notify
