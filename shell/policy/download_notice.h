// The desktop notification that tells how a download ended: a title and a line of text, with no
// icon, sound or click of its own; a saved file's carries the buttons to open and show it. It is
// sent under the application's identity by the same rule as a page's notification
// (make_notification_request), so that on Windows it shows as the application's, not under the
// borrowed identity.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "notify/notification_options.h"
#include "notify/notification_request.h"

namespace velmo::shell {

inline notify::NotificationRequest download_notice(
    const notify::ProductIdentity& identity, std::string_view executable_path, std::string title,
    std::string body, std::vector<notify::NotificationAction> actions = {}) {
  notify::NotificationOptions options;
  options.title = std::move(title);
  options.body = std::move(body);
  auto request = notify::make_notification_request(options, identity, executable_path);
  request.actions = std::move(actions);
  return request;
}

// The notices' words, the same on every platform. `shown_name` is the file's name as the user
// reads it (shown_download_name), `folder` the name of the folder it went to.
inline notify::NotificationRequest download_saved_notice(
    const notify::ProductIdentity& identity, std::string_view executable_path,
    std::string_view shown_name, std::string_view folder,
    std::vector<notify::NotificationAction> actions = {}) {
  return download_notice(identity, executable_path, "Download complete",
                         std::string(shown_name) + " was saved in " + std::string(folder),
                         std::move(actions));
}

// `reason` says why in the user's words ("the disk is full").
inline notify::NotificationRequest download_failed_notice(const notify::ProductIdentity& identity,
                                                          std::string_view executable_path,
                                                          std::string_view shown_name,
                                                          std::string_view reason) {
  return download_notice(identity, executable_path, "Download failed",
                         std::string(shown_name) + ": " + std::string(reason));
}

// Every name the file could take in `folder` is taken: the download did not start.
inline notify::NotificationRequest download_without_name_notice(
    const notify::ProductIdentity& identity, std::string_view executable_path,
    std::string_view folder) {
  return download_notice(identity, executable_path, "Download failed",
                         "There is no free name for it in " + std::string(folder));
}

// What a window's own download list says of a download that failed, and of one it saved.
inline std::string download_failed_line(std::string_view shown_name, std::string_view reason) {
  return std::string(shown_name) + " could not be downloaded: " + std::string(reason);
}
inline std::string download_saved_line(std::string_view shown_name, std::string_view folder) {
  return std::string(shown_name) + " saved in " + std::string(folder);
}

}  // namespace velmo::shell
