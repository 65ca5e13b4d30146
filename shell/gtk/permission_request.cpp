/*
 * Sorts engine requests by their GObject type into the application's permission kinds, and puts
 * those kinds to a handler one at a time to reach a single yes or no.
 */
#include "shell/gtk/permission_request.h"

namespace velmo::shell::gtk {

std::vector<PermissionKind> permission_kinds(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // Screen sharing is not among the kinds granted without asking.
    if (webkit_user_media_permission_is_for_display_device(media)) {
      return {PermissionKind::kScreenCapture};
    }
    std::vector<PermissionKind> kinds;
    if (webkit_user_media_permission_is_for_audio_device(media)) {
      kinds.push_back(PermissionKind::kMicrophone);
    }
    if (webkit_user_media_permission_is_for_video_device(media)) {
      kinds.push_back(PermissionKind::kCamera);
    }
    // The list must never be empty: decide_permission_request() would run its loop zero times and
    // allow the request without consulting the handler.
    if (kinds.empty()) kinds.push_back(PermissionKind::kUnknown);
    return kinds;
  }
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return {PermissionKind::kNotifications};
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return {PermissionKind::kGeolocation};
  return {PermissionKind::kOther};
}

// These are the types permission_kinds() names specifically; a request it reports as kOther gives
// false here.
bool is_asked_of_user(WebKitPermissionRequest* request) {
  return WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) ||
         WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request) ||
         WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request);
}

bool decide_permission_request(WebKitPermissionRequest* request, std::string_view page_uri,
                               const PermissionHandler& handler) {
  // One refusal settles the whole request. For microphone and camera together the microphone is
  // asked first, and if it is denied the handler never hears of the camera.
  for (PermissionKind kind : permission_kinds(request)) {
    if (handler(kind, page_uri) != PermissionDecision::kAllow) return false;
  }
  return true;
}

}  // namespace velmo::shell::gtk
